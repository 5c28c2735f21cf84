#include "send_run.h"

#include "outbox.h"

#include "data/sql_values.h"
#include "data/statement.h"
#include "data/transaction.h"

#include <QElapsedTimer>
#include <QThread>

namespace sms {

namespace {

// The rows a run takes after a given row: queued, or failed with tries left (?2 the limit).
const QString kDue = QStringLiteral("(状态 = ?1 OR (状态 = ?3 AND 发送次数 < ?2))");

struct Row {
    qint64 id = 0;
    QString mobile;
    QString text;
};

class Run {
public:
    Run(data::Handle *db, const SendOptions &options)
        : m_db(db)
        , m_options(options)
    {
    }

    data::DbError error;

    // The rows the run takes, in the order they were queued: read once at the start, each
    // taken by its own key (looking for "the next due row" each time costs the OR of two
    // states over the whole outbox, again for every message).
    bool due(QVector<qint64> *ids)
    {
        data::Statement st(m_db, QStringLiteral("SELECT id FROM 短信发件箱 WHERE ") + kDue + QStringLiteral(" ORDER BY id"),
                           {state::Queued, m_options.retryLimit, state::Failed});
        while (st.step())
            ids->append(st.int64(0));
        if (!st.ok())
            error = st.dbError();
        return st.ok();
    }

    bool read(qint64 id, Row *row)
    {
        data::Statement st(m_db, QStringLiteral("SELECT id, 手机号码, 短信内容 FROM 短信发件箱 WHERE id = ?1"), {id});
        *row = {};
        if (st.step())
            *row = {st.int64(0), st.text(1), st.text(2)};
        if (!st.ok())
            error = st.dbError();
        return st.ok();
    }

    // The answer for the row just sent and the mark on the next, written together: one commit
    // a message. A row taken by someone else meanwhile is not sent (false in *taken).
    bool record(qint64 done, const SendResult &result, qint64 sending, bool *taken)
    {
        data::Transaction tx(m_db);
        if (!tx.ok()) {
            error = tx.error();
            return false;
        }
        if (done != 0) {
            const QString to = result.delivery == Delivery::Sent     ? state::Sent
                               : result.delivery == Delivery::Failed ? state::Failed
                                                                     : state::InDoubt;
            if (!exec(QStringLiteral("UPDATE 短信发件箱 SET 状态 = ?1, 网关代码 = ?2, 发送时间 = ?3 WHERE id = ?4"),
                      {to, result.code, data::dateTimeText(m_options.now()), done}))
                return false;
        }
        if (sending != 0) {
            data::Statement mark(m_db,
                                 QStringLiteral("UPDATE 短信发件箱 SET 状态 = ?4, 发送次数 = 发送次数 + 1, 操作员 = ?5 "
                                                "WHERE id = ?6 AND ")
                                     + kDue,
                                 {state::Queued, m_options.retryLimit, state::Failed, state::Sending,
                                  m_options.operatorName, sending});
            if (!mark.ok() || !mark.run()) {
                error = mark.dbError();
                return false;
            }
            *taken = mark.changes() == 1;
        }
        if (!tx.commit()) {
            error = tx.error();
            return false;
        }
        return true;
    }

    // Waits out the rate limit before the next request; false when cancelled meanwhile.
    bool pace(QElapsedTimer &sinceLast)
    {
        if (m_options.ratePerSecond <= 0 || !sinceLast.isValid())
            return !cancelled();
        const qint64 gap = qint64(1000.0 / m_options.ratePerSecond);
        while (sinceLast.elapsed() < gap) {
            if (cancelled())
                return false;
            QThread::msleep(ulong(std::min<qint64>(20, gap - sinceLast.elapsed())));
        }
        return !cancelled();
    }

    bool cancelled() const { return m_options.cancel && m_options.cancel->load(); }

private:
    bool exec(const QString &sql, const QVariantList &values)
    {
        data::Statement st(m_db, sql, values);
        if (st.ok() && st.run())
            return true;
        error = st.dbError();
        return false;
    }

    data::Handle *m_db;
    const SendOptions &m_options;
};

} // namespace

int rowsToSend(data::Handle *db, int retryLimit, data::DbError *error)
{
    data::Statement st(db, QStringLiteral("SELECT count(*) FROM 短信发件箱 WHERE ") + kDue,
                       {state::Queued, retryLimit, state::Failed});
    if (st.step())
        return int(st.int64(0));
    if (error)
        *error = st.dbError();
    return -1;
}

SendOutcome runOutbox(data::Handle *db, MessageSender &sender, const SendOptions &options)
{
    SendOutcome out;
    out.foundInDoubt = markInDoubt(db, &out.error);
    if (out.foundInDoubt < 0)
        return out;
    Run run(db, options);
    QVector<qint64> ids;
    if (!run.due(&ids)) {
        out.error = run.error;
        return out;
    }
    out.counts.total = int(ids.size());
    if (ids.isEmpty()) {
        out.ok = true;
        return out;
    }
    out.gatewayProblem = sender.open();
    if (!out.gatewayProblem.isEmpty()) {
        out.ok = true;   // the outbox is as it was
        return out;
    }
    QElapsedTimer sinceLast;
    qint64 done = 0;    // the row sent last, its answer not yet written
    SendResult result;
    for (const qint64 id : std::as_const(ids)) {
        if (!run.pace(sinceLast)) {
            out.cancelled = true;
            break;
        }
        bool taken = false;
        if (!run.record(done, result, id, &taken)) {
            out.error = run.error;
            sender.close();
            return out;
        }
        done = 0;
        if (!taken)
            continue;   // sent or put back by someone else meanwhile
        Row row;
        if (!run.read(id, &row)) {
            out.error = run.error;
            break;      // the row stays 发送中, and is in doubt for the next run: nothing was sent
        }
        sinceLast.start();
        result = sender.send(row.mobile, row.text);
        done = id;
        ++out.counts.done;
        ++(result.delivery == Delivery::Sent     ? out.counts.sent
           : result.delivery == Delivery::Failed ? out.counts.failed
                                                 : out.counts.inDoubt);
        if (options.progress)
            options.progress(out.counts);
    }
    // The last answer is written however the loop ended.
    bool unused = false;
    if (done != 0 && !run.record(done, result, 0, &unused) && !out.error.isError())
        out.error = run.error;
    sender.close();
    out.ok = !out.error.isError();
    return out;
}

QString sendReport(const SendOutcome &o)
{
    if (!o.gatewayProblem.isEmpty())
        return o.gatewayProblem + QStringLiteral("\n没有发送任何短信。");
    QStringList lines;
    if (o.cancelled)
        lines << QStringLiteral("发送已取消。");
    lines << QStringLiteral("已发送 %1 条，失败 %2 条，存疑 %3 条。").arg(o.counts.sent).arg(o.counts.failed).arg(o.counts.inDoubt);
    if (o.counts.failed > 0)
        lines << QStringLiteral("失败的短信下次发送时会再试。");
    if (o.counts.inDoubt + o.foundInDoubt > 0)
        lines << QStringLiteral("存疑的短信可能已经发出，不会自动重发，请在“短信记录”中查看后决定。");
    return lines.join(QLatin1Char('\n'));
}

} // namespace sms
