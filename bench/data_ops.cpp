#include "data_ops.h"

#include "data/dm.h"
#include "data/statement.h"

#include <sqlite3.h>

namespace bench {

namespace {
volatile qint64 sink = 0;

void touch(const QString &s) { sink = sink + s.size(); }
} // namespace

QVector<Operation> dataOperations(data::TDm1 &dm)
{
    QVector<Operation> ops;
    ops.append({QStringLiteral("open_database"),
                [&dm] {
                    // What start-up and the reconnection after a restore pay.
                    dm.ADO_system.close();
                    dm.ADO_system.open();
                },
                [&dm] {
                    sqlite3 *db = nullptr;
                    sqlite3_open_v2(dm.ADO_system.path().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
                    {
                        data::Statement st(db, QStringLiteral("select count(*) from sqlite_master"));
                        st.step();
                        sink = sink + st.int64(0);
                    }
                    sqlite3_close(db);
                }});
    ops.append({QStringLiteral("open_member_list"),
                [&dm] {
                    data::Dataset &q = dm.q_hyzlb;
                    data::TDm1::load(q, {QStringLiteral("select * from 会员资料"), QStringLiteral("order by 会员姓名 DESC")});
                    sink = sink + q.recordCount();
                    q.first();
                    touch(q.asString(QStringLiteral("会员姓名")));
                    q.last();
                    touch(q.asString(QStringLiteral("会员姓名")));
                    q.close();
                },
                [&dm] {
                    // The same result straight from SQLite: every row in order, the count, and
                    // the values of the first and the last row.
                    sqlite3 *db = dm.ADO_system.handle();
                    data::Statement st(db, QStringLiteral("select * from 会员资料 order by 会员姓名 DESC"));
                    qint64 count = 0, lastId = -1;
                    const int n = st.columnCount();
                    while (st.step()) {
                        if (count == 0)
                            for (int c = 0; c < n; ++c)
                                touch(st.text(c));
                        lastId = st.int64(0);
                        ++count;
                    }
                    data::Statement lastRow(db, QStringLiteral("select * from 会员资料 where id=?"));
                    lastRow.bind(1, lastId);
                    if (lastRow.step())
                        for (int c = 0; c < n; ++c)
                            touch(lastRow.text(c));
                    sink = sink + count;
                }});
    return ops;
}

} // namespace bench
