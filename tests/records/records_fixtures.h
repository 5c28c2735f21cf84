#pragma once
// Small helpers of the service and complaint window tests: customers, staff and lookup
// entries in the test database, stored records read back, and the keyboard as a clerk uses it.

#include "data/statement.h"
#include "test_db.h"
#include "typing.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>

namespace fixtures {

// Inserts a row from "field=value" pairs.
inline void insert(TestDb &db, const QString &table, const QStringList &pairs)
{
    QStringList fields;
    QVariantList values;
    for (const QString &p : pairs) {
        const qsizetype eq = p.indexOf(QLatin1Char('='));
        fields << p.left(eq);
        values << p.mid(eq + 1);
    }
    db.exec(QStringLiteral("insert into %1 (%2) values (%3)")
                .arg(table, fields.join(QLatin1Char(',')), QStringLiteral("?,").repeated(fields.size()).chopped(1)),
            values);
}

// The stored values of the record whose key field holds the key, "" for NULL.
inline QStringList storedRow(TestDb &db, const QString &table, const QString &keyField, const QString &key,
                             const QStringList &fields)
{
    QStringList quoted;
    for (const QString &f : fields)
        quoted << QLatin1Char('"') + f + QLatin1Char('"');
    data::Statement st(db.dm().ADO_system.handle(), QStringLiteral("select %1 from %2 where %3=?")
                                                         .arg(quoted.join(QLatin1Char(',')), table, keyField));
    st.bind(1, key);
    QStringList out;
    if (st.step())
        for (int i = 0; i < fields.size(); ++i)
            out << st.text(i);
    return out;
}

inline int count(TestDb &db, const QString &table)
{
    data::Statement st(db.dm().ADO_system.handle(), QStringLiteral("select count(*) from ") + table);
    return st.step() ? int(st.int64(0)) : -1;
}

inline QWidget *focused() { return QApplication::focusWidget(); }

// The box that has the focus: an editable list box's text line counts as the list box.
inline QWidget *focusedBox()
{
    QWidget *w = focused();
    if (w && qobject_cast<QComboBox *>(w->parentWidget()))
        return w->parentWidget();
    return w;
}

inline void type(const QString &text) { typeText(focused(), text); }
inline void enter() { QTest::keyClick(focused(), Qt::Key_Return); }

} // namespace fixtures
