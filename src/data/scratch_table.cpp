#include "scratch_table.h"
#include "dm.h"
#include "sql_values.h"
#include "statement.h"

namespace data {

ScratchRun::ScratchRun(TDm1 &dm)
    : m_dm(dm)
{
}

ScratchRun::~ScratchRun()
{
    m_insert.reset();
    if (m_open)
        m_dm.ADO_system.rollback();
}

bool ScratchRun::begin()
{
    m_dm.q_tongyong.close();
    if (!m_dm.ADO_system.transaction() || !m_dm.ADO_system.exec(QStringLiteral("delete from 通用"))) {
        m_error = m_dm.ADO_system.lastDbError();
        m_dm.ADO_system.rollback();
        return false;
    }
    m_open = true;
    return true;
}

bool ScratchRun::add(const QVariantList &values)
{
    QVariantList v = values;
    while (v.size() < 9)
        v << QVariant();
    v = v.mid(0, 9);
    const std::optional<QVariant> due = toStored(v[7], FieldType::Date);
    const std::optional<QVariant> number = toStored(v[8], FieldType::Number);
    if (!due || !number) {
        m_error = DbError::own(DbError::Kind::Refused, !due ? refusalText(QStringLiteral("datea"), v[7], FieldType::Date)
                                                            : refusalText(QStringLiteral("numbera"), v[8], FieldType::Number));
        return false;
    }
    v[7] = *due;
    v[8] = *number;
    if (!m_insert)
        m_insert = std::make_unique<Statement>(m_dm.ADO_system.handle(),
                                               QStringLiteral("insert into 通用 (texta,textb,textc,textd,texte,textf,"
                                                              "textg,datea,numbera) values (?,?,?,?,?,?,?,?,?)"));
    m_insert->reset();
    m_insert->bind(v);
    if (!m_insert->ok() || !m_insert->run()) {
        m_error = m_insert->dbError();
        return false;
    }
    return true;
}

bool ScratchRun::finish(const QString &orderBy)
{
    m_insert.reset();
    if (!m_dm.ADO_system.commit()) {
        m_error = m_dm.ADO_system.lastDbError();
        return false;
    }
    m_open = false;
    if (!show(m_dm, orderBy)) {
        m_error = m_dm.q_tongyong.lastDbError();
        return false;
    }
    return true;
}

bool ScratchRun::show(TDm1 &dm, const QString &orderBy)
{
    return TDm1::load(dm.q_tongyong, {QStringLiteral("select * from 通用"), orderBy});
}

} // namespace data
