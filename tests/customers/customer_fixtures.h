#pragma once
// Small helpers of the customer window tests: customers and lookup codes in the test
// database, reading a stored field, typing into a box as a clerk does, and choosing a code
// in the code tree picker.

#include "data/dm.h"
#include "data/statement.h"
#include "refdata/tree_edit_base.h"
#include "test_db.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>

namespace fixtures {

// Inserts a customer from "field=value" pairs; returns its row key.
inline qint64 addCustomer(TestDb &db, const QStringList &pairs)
{
    QStringList fields;
    QVariantList values;
    for (const QString &p : pairs) {
        const qsizetype eq = p.indexOf(QLatin1Char('='));
        fields << p.left(eq);
        values << p.mid(eq + 1);
    }
    db.exec(QStringLiteral("insert into 会员资料 (") + fields.join(QLatin1Char(',')) + QStringLiteral(") values (")
                + QStringLiteral("?,").repeated(fields.size()).chopped(1) + QLatin1Char(')'),
            values);
    data::Statement st(db.dm().ADO_system.handle(), QStringLiteral("select last_insert_rowid()"));
    return st.step() ? st.int64(0) : -1;
}

// One stored value of the customer with this card number (NULL reads as an invalid QVariant).
inline QVariant stored(TestDb &db, const QString &card, const QString &field)
{
    data::Statement st(db.dm().ADO_system.handle(),
                       QStringLiteral("select \"%1\" from 会员资料 where 会员卡号=?").arg(field));
    st.bind(1, card);
    return st.step() ? st.value(0) : QVariant();
}

inline int customerCount(TestDb &db, const QString &where = QStringLiteral("1"), const QVariantList &values = {})
{
    data::Statement st(db.dm().ADO_system.handle(), QStringLiteral("select count(*) from 会员资料 where ") + where, values);
    return st.step() ? int(st.int64(0)) : -1;
}

// A coded lookup table's entries, "001=东区".
inline void addCodes(TestDb &db, const QString &table, const QString &nameField, const QStringList &entries)
{
    for (const QString &e : entries) {
        const qsizetype eq = e.indexOf(QLatin1Char('='));
        db.exec(QStringLiteral("insert into %1 (代码, %2) values (?, ?)").arg(table, nameField), {e.left(eq), e.mid(eq + 1)});
    }
}

// Keys for what a keyboard types, the input method's commit for Chinese text (as a clerk's
// input method hands it over).
inline void typeText(QWidget *target, const QString &text)
{
    QString run;
    auto flush = [&] {
        if (run.isEmpty())
            return;
        QInputMethodEvent commit;
        commit.setCommitString(run);
        QApplication::sendEvent(target, &commit);
        run.clear();
    };
    for (QChar ch : text) {
        if (ch.unicode() < 0x80) {
            flush();
            QTest::keyClick(target, ch.toLatin1());
        } else {
            run += ch;
        }
    }
    flush();
}

// Types as a clerk does: focus, select what is there, type.
inline void typeInto(QWidget *box, const QString &text)
{
    QWidget *target = box;
    if (auto *c = qobject_cast<QComboBox *>(box); c && c->lineEdit())
        target = c->lineEdit();
    target->setFocus(Qt::OtherFocusReason);
    if (auto *e = qobject_cast<QLineEdit *>(target))
        e->selectAll();
    else if (auto *m = qobject_cast<QPlainTextEdit *>(target))
        m->selectAll();
    if (text.isEmpty())
        QTest::keyClick(target, Qt::Key_Delete);
    else
        typeText(target, text);
}

inline QString textOf(const QWidget *box)
{
    if (auto *e = qobject_cast<const QLineEdit *>(box))
        return e->text();
    if (auto *c = qobject_cast<const QComboBox *>(box))
        return c->currentText();
    if (auto *m = qobject_cast<const QPlainTextEdit *>(box))
        return m->toPlainText();
    return {};
}

// A radio button takes a click on its round box or its text only.
inline void clickRadio(QAbstractButton *radio)
{
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
}

// In a code tree picker: choose the leaf with this code.
inline void chooseCode(refdata::TfrmTreeEditBase *w, const QString &code)
{
    for (QTreeWidgetItemIterator it(w->tvType); *it; ++it) {
        if (refdata::TfrmTreeEditBase::nodeCode(*it) == code) {
            w->tvType->setCurrentItem(*it);
            QTest::mouseClick(w->btnOK, Qt::LeftButton);
            return;
        }
    }
    QTest::qFail(qPrintable(QStringLiteral("no code ") + code), __FILE__, __LINE__);
}

} // namespace fixtures
