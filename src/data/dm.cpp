/*
 * Builds the single data module. Each shared query is made on ADO_system under its own member
 * name, and each data source on its query, through two macros undefined right after the
 * constructor. The constructor records the object as the instance Dm1() returns. The destructor
 * closes the connection and clears that pointer.
 */
#include "dm.h"

namespace data {

namespace {
TDm1 *instance = nullptr;
}

TDm1 *Dm1() { return instance; }

// #n turns the member name into text, so q_qxb becomes q_qxb(&ADO_system, "q_qxb", this).
#define ROTAF_QUERY(n) n(&ADO_system, QStringLiteral(#n), this)
#define ROTAF_SOURCE(n, q) n(&q, this)

// Members are built in declaration order, so ADO_system exists before the queries take its
// address.
TDm1::TDm1(QObject *parent)
    : QObject(parent)
    , ROTAF_QUERY(q_qxb), ROTAF_QUERY(q_gsxx), ROTAF_QUERY(q_hyzlb), ROTAF_QUERY(q_serve_mxb)
    , ROTAF_QUERY(q_accuse_mxb), ROTAF_QUERY(q_txcsb), ROTAF_QUERY(q_xjrjz), ROTAF_QUERY(q_tongyong)
    , ROTAF_QUERY(q_change), ROTAF_QUERY(q_search), ROTAF_QUERY(q_jymxb), ROTAF_QUERY(q_sms)
    , ROTAF_SOURCE(ds_qxb, q_qxb), ROTAF_SOURCE(ds_gsxx, q_gsxx), ROTAF_SOURCE(ds_hyzlb, q_hyzlb)
    , ROTAF_SOURCE(ds_serve_mxb, q_serve_mxb), ROTAF_SOURCE(ds_accuse_mxb, q_accuse_mxb)
    , ROTAF_SOURCE(ds_txcsb, q_txcsb), ROTAF_SOURCE(ds_xjrjz, q_xjrjz), ROTAF_SOURCE(ds_tongyong, q_tongyong)
    , ROTAF_SOURCE(ds_change, q_change), ROTAF_SOURCE(ds_search, q_search), ROTAF_SOURCE(ds_jymxb, q_jymxb)
    , ROTAF_SOURCE(ds_sms, q_sms)
{
    setObjectName(QStringLiteral("Dm1"));
    instance = this;
}

#undef ROTAF_QUERY
#undef ROTAF_SOURCE

TDm1::~TDm1()
{
    ADO_system.close();
    // Cleared only when it still points here, so destroying another TDm1 leaves the recorded
    // instance in place.
    if (instance == this)
        instance = nullptr;
}

bool TDm1::load(Dataset &query, const QStringList &lines, const QVariantList &values)
{
    query.setSql(lines, values);
    return query.open();
}

} // namespace data
