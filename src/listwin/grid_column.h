#pragma once
// One column of a list grid as the window designs it. The field name is what sorting puts
// into SQL, so it only ever comes from the window's code, never from typed text.

#include <QString>

namespace listwin {

enum class SortMarker { None, Ascending, Descending };

// What the footer cell under a column shows.
enum class FooterKind { None, Text, Count, Sum };

struct GridColumn {
    QString field;
    QString caption;              // title levels separated by "|"; empty: the field name
    int width = 80;
    bool visible = true;
    bool titleButton = true;      // only these columns sort on a title click
    FooterKind footerKind = FooterKind::None;
    QString footerText;           // the text of a Text footer

    QString title() const { return caption.isEmpty() ? field : caption; }

    // Shorthands for the usual column declarations of the windows.
    static GridColumn of(const QString &field, int width = 80, const QString &caption = {})
    {
        GridColumn c;
        c.field = field;
        c.caption = caption;
        c.width = width;
        return c;
    }
    GridColumn &footer(FooterKind kind, const QString &text = {})
    {
        footerKind = kind;
        footerText = text;
        return *this;
    }
    GridColumn &noTitleButton()
    {
        titleButton = false;
        return *this;
    }
    GridColumn &hidden()
    {
        visible = false;
        return *this;
    }
};

} // namespace listwin
