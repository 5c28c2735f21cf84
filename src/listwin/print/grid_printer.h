#pragma once
// Prints a list as a paper grid: page header with the print title and page number, the column
// titles repeated on every page, rows that grow to fit their wrapped text, the footer row, and
// a closing line with the print time and the operator. Font and columns shrink together to
// the page's width down to a legible 6 pt; a grid wider still is printed in bands of columns,
// each band over all rows before the next, with the same rows on the same pages of each band.

#include "../table_source.h"

#include <QMap>
#include <QString>

class QPrinter;

namespace listwin {

class GridPrinter {
public:
    // Centre text of every page header, e.g. "公司员工打印清单".
    void setTitle(const QString &title) { m_title = title; }
    QString title() const { return m_title; }

    // Tokens replaced in the closing line, e.g. "%[Today]" -> "打印时间:2024-01-02 10:00:00".
    void setSubstitutions(const QMap<QString, QString> &subs) { m_substitutions = subs; }
    QMap<QString, QString> substitutions() const { return m_substitutions; }

    void setFontFamily(const QString &family) { m_fontFamily = family; }
    QString fontFamily() const { return m_fontFamily; }

    // The closing line after the grid, with the substitutions applied.
    QString closingLine() const;

    // Turns the page to landscape when the grid at its normal size is wider than the upright
    // page and wider than it is tall (as far as one page shows it); upright otherwise.
    void choosePageOrientation(QPrinter *printer, const TableSource &src) const;

    // Lays the list out on the printer's page (its paper size and margins) and prints it.
    void print(QPrinter *printer, const TableSource &src) const;

    // Text of the page header's left part for a page counted from 1: an empty line, then "第N页".
    static QString pageLabel(int page);

private:
    QString m_title;
    QMap<QString, QString> m_substitutions;
    QString m_fontFamily = QStringLiteral("WenQuanYi Micro Hei");
};

} // namespace listwin
