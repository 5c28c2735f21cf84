#pragma once
// The data module Dm1: the one connection ADO_system, the shared queries every window
// works through, their data sources, and the export dialog's settings.

#include "connection.h"
#include "data_source.h"
#include "dataset.h"

#include <QObject>
#include <QStringList>

namespace data {

// The shared save dialog of the exports: the type chosen last stays chosen until the
// program ends.
struct SaveDialogSettings {
    QStringList filters{QStringLiteral("Text files (*.txt)"), QStringLiteral("Comma separated values (*.csv)"),
                        QStringLiteral("HTML file (*.htm)"), QStringLiteral("Rich Text Format (*.rtf)"),
                        QStringLiteral("Microsoft Excel Workbook (*.xls)")};
    int filterIndex = 5;
    QString fileName = QStringLiteral("file1");
};

class TDm1 : public QObject {
    Q_OBJECT
public:
    explicit TDm1(QObject *parent = nullptr);
    ~TDm1() override;

    Connection ADO_system;
    Dataset q_qxb, q_gsxx, q_hyzlb, q_serve_mxb, q_accuse_mxb, q_txcsb, q_xjrjz, q_tongyong, q_change,
        q_search, q_jymxb, q_sms;
    DataSource ds_qxb, ds_gsxx, ds_hyzlb, ds_serve_mxb, ds_accuse_mxb, ds_txcsb, ds_xjrjz, ds_tongyong,
        ds_change, ds_search, ds_jymxb, ds_sms;
    SaveDialogSettings SaveDialog1;

    // Opens a shared query on the given lines; false with the query's lastError().
    [[nodiscard]] static bool load(Dataset &query, const QStringList &lines, const QVariantList &values = {});
};

// The one instance, created at program start (nullptr before).
TDm1 *Dm1();

} // namespace data
