/*
 * Fills 通用 with one run's result inside one transaction and shows it. begin() opens the
 * transaction on the run's handle and deletes every row. add() converts the date and number values
 * to their stored form and writes one row through a single reused prepared insert; addSelected()
 * and prepareRows() are other ways to append rows. commit() ends the transaction, and finish()
 * also reopens q_tongyong when the run was made on the program's connection. A run keeps its first
 * error in m_error, while show(), clear() and resultRows() reach the table outside any run.
 */
#include "scratch_table.h"
#include "dm.h"
#include "handle.h"
#include "sql_values.h"
#include "statement.h"
#include "transaction.h"
#include "worker_connection.h"

namespace data {

namespace {

// The nine columns add() fills, in the order of its values list; positions 7 and 8 are the date
// and number that add() converts before binding.
const QStringList kColumns{QStringLiteral("texta"), QStringLiteral("textb"), QStringLiteral("textc"),
                           QStringLiteral("textd"), QStringLiteral("texte"), QStringLiteral("textf"),
                           QStringLiteral("textg"), QStringLiteral("datea"), QStringLiteral("numbera")};

// The head of every insert into 通用: columns texta and datea give "insert into 通用 (texta,datea) ",
// and the caller appends a values list or a select.
QString insertInto(const QStringList &columns)
{
    return QStringLiteral("insert into 通用 (%1) ").arg(columns.join(QLatin1Char(',')));
}

} // namespace

ScratchRun::ScratchRun(TDm1 &dm)
    : m_db(dm.ADO_system.handle())
    , m_dm(&dm)
{
}

// m_dm stays null for a worker run, so begin() does not close q_tongyong and finish() does not
// show the result.
ScratchRun::ScratchRun(WorkerConnection &worker)
    : m_db(worker.handle())
{
}

ScratchRun::~ScratchRun()
{
    // The statement goes before the transaction it wrote in.
    m_insert.reset();
}

bool ScratchRun::begin()
{
    // q_tongyong is closed before the table it reads is emptied, and only on the program's
    // connection.
    if (m_dm)
        m_dm->q_tongyong.close();
    m_transaction = std::make_unique<Transaction>(m_db);
    // On failure the transaction is dropped, so a later commit() returns false and still reports
    // this error.
    if (!m_transaction->ok()) {
        m_error = m_transaction->error();
        m_transaction.reset();
        return false;
    }
    // The delete runs inside the run's transaction, so the previous result stays in place until
    // the commit.
    Statement empty(m_db, QStringLiteral("delete from 通用"));
    if (!empty.run()) {
        m_error = empty.dbError();
        return false;
    }
    return true;
}

bool ScratchRun::add(const QVariantList &values)
{
    // Pads with nulls up to nine values and cuts any past the ninth: three values fill texta…textc
    // and leave six nulls.
    QVariantList v = values;
    while (v.size() < kColumns.size())
        v << QVariant();
    v = v.mid(0, kColumns.size());
    // Only datea and numbera are converted; the seven text values are bound as given. The refusal
    // names the first bad column, datea being checked before numbera.
    const std::optional<QVariant> due = toStored(v[7], FieldType::Date);
    const std::optional<QVariant> number = toStored(v[8], FieldType::Number);
    if (!due || !number) {
        m_error = DbError::own(DbError::Kind::Refused, !due ? refusalText(QStringLiteral("datea"), v[7], FieldType::Date)
                                                            : refusalText(QStringLiteral("numbera"), v[8], FieldType::Number));
        return false;
    }
    v[7] = *due;
    v[8] = *number;
    // Prepared on the first row and reset before each bind, so every row of the run reuses one
    // statement.
    if (!m_insert)
        m_insert = prepareRows(kColumns);
    m_insert->reset();
    m_insert->bind(v);
    if (!m_insert->ok() || !m_insert->run()) {
        m_error = m_insert->dbError();
        return false;
    }
    return true;
}

bool ScratchRun::addSelected(const QStringList &columns, const QString &select, const QVariantList &values)
{
    // The select's rows are inserted as it gives them, with its bound values passed along and no
    // conversion.
    Statement st(m_db, insertInto(columns) + select, values);
    if (st.ok() && st.run())
        return true;
    m_error = st.dbError();
    return false;
}

std::unique_ptr<Statement> ScratchRun::prepareRows(const QStringList &columns, int rows) const
{
    // For three columns and two rows, row is "(?,?,?)" and the statement ends "values
    // (?,?,?),(?,?,?)".
    const QString row = QLatin1Char('(') + QStringLiteral("?,").repeated(columns.size()).chopped(1) + QLatin1Char(')');
    return std::make_unique<Statement>(m_db, insertInto(columns) + QStringLiteral("values ")
                                                 + (row + QLatin1Char(',')).repeated(rows).chopped(1));
}

int ScratchRun::rowsPerInsert() const { return m_db->rowsPerInsert(); }

bool ScratchRun::commit()
{
    // The reused insert is dropped before the commit, as in the destructor.
    m_insert.reset();
    if (!m_transaction) {
        // An error already recorded by begin() or add() is kept; the generic text is set only when
        // there is none.
        if (!m_error.isError())
            m_error = DbError::own(DbError::Kind::Other, QStringLiteral("the run was not begun"));
        return false;
    }
    if (!m_transaction->commit()) {
        m_error = m_transaction->error();
        return false;
    }
    m_transaction.reset();
    return true;
}

bool ScratchRun::finish(const QString &orderBy)
{
    if (!commit())
        return false;
    // A worker run stops after the commit, and its window shows the result.
    if (m_dm && !show(*m_dm, orderBy)) {
        m_error = m_dm->q_tongyong.lastDbError();
        return false;
    }
    return true;
}

bool ScratchRun::show(TDm1 &dm, const QString &orderBy)
{
    // orderBy follows the select as its ordering line.
    return TDm1::load(dm.q_tongyong, {QStringLiteral("select * from 通用"), orderBy});
}

bool ScratchRun::clear(TDm1 &dm, DbError *error)
{
    dm.q_tongyong.close();
    // Runs on the program's connection without a transaction of its own.
    Statement empty(dm.ADO_system.handle(), QStringLiteral("delete from 通用"));
    if (empty.run())
        return true;
    if (error)
        *error = empty.dbError();
    return false;
}

// An alias r gives "通用 AS r".
QString ScratchRun::resultRows(const QString &alias) { return QStringLiteral("通用 AS ") + alias; }

} // namespace data
