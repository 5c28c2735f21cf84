#include "records_ops.h"
#include "data/sqlite/sqlite_handle.h"
#include "bench_ui.h"
#include "must_work.h"
#include "table_fill.h"

#include "data/dm.h"
#include "data/statement.h"
#include "listwin/date_box.h"
#include "listwin/db_grid.h"
#include "listwin/grid_footer.h"
#include "listwin/pick.h"
#include "platform/services.h"
#include "records/accuse_mxb.h"
#include "records/accuse_mxb_cx.h"
#include "records/record_lists.h"
#include "records/record_search.h"
#include "records/serve_mxb.h"
#include "records/serve_mxb_cx.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTableView>
#include <memory>

#include <sqlite3.h>

namespace bench {

namespace {

constexpr int kComplaints = 100000;
constexpr int kScreen = 40;
volatile qint64 sink = 0;

// Complaints up to 100k, every one with a plate, a handler and the person complained about.
void ensureComplaints(data::TDm1 &dm)
{
    data::Handle *db = dm.ADO_system.handle();
    const qint64 have = scalar(db, QStringLiteral("SELECT count(*) FROM 投诉明细表"));
    const qint64 bare = scalar(db, QStringLiteral("SELECT count(*) FROM 投诉明细表 WHERE 经办人 IS NULL"));
    if (bare > 0)
        bench::mustWork(dm.ADO_system.exec(QStringLiteral(
            "UPDATE 投诉明细表 SET 车牌号=(SELECT 车牌号 FROM 会员资料 WHERE 会员资料.会员卡号=投诉明细表.会员卡号), "
            "责任人=(SELECT 责任人 FROM 会员资料 WHERE 会员资料.会员卡号=投诉明细表.会员卡号), "
            "经办人=CASE abs(random()) % 5 WHEN 0 THEN '赵敏' WHEN 1 THEN '钱进' WHEN 2 THEN '孙丽' WHEN 3 THEN '李强' "
            "ELSE '周洁' END WHERE 经办人 IS NULL")), dm.ADO_system);
    static const char *staff[] = {"赵敏", "钱进", "孙丽", "李强", "周洁"};
    static const char *subjects[] = {"服务态度", "收费", "维修质量", "等候时间"};
    QRandomGenerator rng(4242);
    const qint64 customers = scalar(db, QStringLiteral("SELECT max(id) FROM 会员资料"));
    addRows(dm.ADO_system, QStringLiteral("complaints"), have, kComplaints,
            QStringLiteral("INSERT INTO 投诉明细表 (投诉单号, 会员卡号, 会员姓名, 档案编号, 车牌号, 责任人, 投诉时间, 投诉内容, "
                           "处理结束, 经办人, 操作员, 操作日期) SELECT ?, 会员卡号, 会员姓名, 档案编号, 车牌号, 责任人, ?, ?, ?, ?, "
                           "'系统管理员', ? FROM 会员资料 WHERE id=?"),
            [&](data::Statement &ins, qint64 i) {
                const QString when = QDate(2015, 1, 1).addDays(rng.bounded(4000)).toString(Qt::ISODate)
                                     + QStringLiteral(" %1:00:00").arg(8 + rng.bounded(10), 2, 10, QLatin1Char('0'));
                ins.bind(1, QStringLiteral("TB%1").arg(i + 1, 7, 10, QLatin1Char('0')));
                ins.bind(2, when);
                ins.bind(3, QString::fromUtf8(subjects[rng.bounded(4)]));
                ins.bind(4, rng.bounded(3) ? 1 : 0);
                ins.bind(5, QString::fromUtf8(staff[rng.bounded(5)]));
                ins.bind(6, when);
                ins.bind(7, 1 + qint64(rng.bounded(quint32(customers))));
            });
}

// A record as the save operations enter it: "增加", the customer as the picker hands it over,
// the content, the number, date and handler typed, "存盘" with its checks.
template <typename Window>
void enterRecord(Window &w, const QString &numberBox, const QString &contentField, const QString &content, listwin::PickMode mode)
{
    w.runCommand(QStringLiteral("bitbtn_add"));
    data::Dataset &q = w.dataset();
    const QStringList fields{"会员卡号", "会员姓名", "档案编号", "责任人", "车牌号"};
    const QStringList values{"HY0000001", "赵敏", "DA0000001", "钱进", "粤A88888"};
    for (int i = 0; i < fields.size(); ++i)
        listwin::pickInto(q, fields.at(i), values.at(i), listwin::PickMode::Replace);
    listwin::pickInto(q, contentField, content, mode);
    w.template entryPart<QLineEdit>(numberBox)->setText(QStringLiteral("BENCH-1"));
    w.template entryPart<listwin::DateBox>(QStringLiteral("DBDateEdit1"))->setText(QStringLiteral("2026-06-30"));
    w.template entryPart<QComboBox>(QStringLiteral("DBComboBox_jbr"))->setEditText(QStringLiteral("赵敏"));
    w.runCommand(QStringLiteral("bitbtn_save"));
    sink = sink + q.recordCount();
}

// The same record by raw SQL: the check that its number is free, and the insert.
void rawEnterRecord(data::Handle *db, const QString &table, const QString &numberField, const QString &timeField,
                    const QString &contentField, const QString &content)
{
    sink = sink + scalar(db, QStringLiteral("select count(*) from %1 where %2=?").arg(table, numberField), {QStringLiteral("BENCH-1")});
    data::Statement ins(db, QStringLiteral("insert into %1 (%2, 会员卡号, 会员姓名, 档案编号, 责任人, 车牌号, %3, %4, 经办人, 操作员, "
                                           "操作日期) values ('BENCH-1', 'HY0000001', '赵敏', 'DA0000001', '钱进', '粤A88888', "
                                           "'2026-06-30 00:00:00', ?, '赵敏', '系统管理员', '2026-06-30 17:00:00')")
                                .arg(table, numberField, timeField, contentField));
    ins.bind(1, content);
    bench::mustWork(ins.run(), ins);
}

void paint(listwin::ListWindow &window)
{
    window.grid()->view()->viewport()->repaint();
    window.grid()->footer()->repaint();
    QCoreApplication::processEvents();
}

// The raw first screen of a list: its count and its first rows in order.
void rawFirstScreen(data::Handle *db, const QString &countSql, const QString &rowsSql, const QVariantList &values = {})
{
    data::Statement count(db, countSql, values);
    count.step();
    sink = sink + count.int64(0);
    data::Statement rows(db, rowsSql + QStringLiteral(" LIMIT %1").arg(kScreen), values);
    while (rows.step())
        sink = sink + rows.text(1).size();
}

// A raw list of the first screen of values.
void rawValues(data::Handle *db, const QString &sql)
{
    data::Statement st(db, sql);
    for (int n = 0; n < 60 && st.step(); ++n)
        sink = sink + st.text(0).size();
}

// Shows a search window with its lists as the operator first sees them, the plate list open.
void showSearch(QDialog &search, QComboBox *plates)
{
    search.show();
    plates->showPopup();
    plates->view()->viewport()->repaint();
    QCoreApplication::processEvents();
    plates->hidePopup();
    sink = sink + plates->count();
}

const QString kPlatePart = QStringLiteral("88");
const QString kHandler = QStringLiteral("赵敏");
const QDate kFrom(2020, 1, 1);
const QDate kTo(2020, 12, 31);

} // namespace

QVector<Operation> recordsOperations(data::TDm1 &dm)
{
    QVector<Operation> ops;
    // Messages go nowhere, a question is answered No.
    auto ui = std::make_shared<BenchUi>(QDateTime(QDate(2026, 6, 30), QTime(17, 0)), false);
    auto quiet = [ui] { platform::setUi(ui.get()); };
    auto complaintsReady = std::make_shared<bool>(false);
    auto prepareComplaints = [&dm, complaintsReady, quiet] {
        quiet();
        if (!*complaintsReady)
            ensureComplaints(dm);
        *complaintsReady = true;
    };

    // --- services ---
    ops.append({QStringLiteral("open_service_list"),
                [&dm] {
                    records::TForm_serve_mxb window;
                    bench::mustWork(data::TDm1::load(dm.q_serve_mxb, records::serviceListSql()), dm.q_serve_mxb);
                    window.setHandlers(records::staffNames());
                    window.resize(1280, 800);
                    window.show();
                    paint(window);
                    sink = sink + window.grid()->footerText(2).size();
                    window.close();
                    dm.q_serve_mxb.close();
                },
                [&dm] {
                    rawFirstScreen(dm.ADO_system.handle(), QStringLiteral("select count(*) from 服务明细表"),
                                   QStringLiteral("select * from 服务明细表 order by 服务时间"));
                    rawValues(dm.ADO_system.handle(), QStringLiteral("select 员工姓名 from 公司员工"));
                },
                quiet});

    records::ServiceSearchCriteria serviceCriteria;
    serviceCriteria.plate = kPlatePart;
    serviceCriteria.dateFrom = kFrom.toString(Qt::ISODate);
    serviceCriteria.dateTo = kTo.toString(Qt::ISODate);
    serviceCriteria.handler = kHandler;
    auto serviceWindow = std::make_shared<std::unique_ptr<records::TForm_serve_mxb>>();
    ops.append({QStringLiteral("search_services"),
                [&dm, serviceWindow, serviceCriteria] {
                    // "查找" with plate, range and handler filled, and the list's first screen.
                    records::TForm_serve_mxb_cx search(dm.q_serve_mxb, serviceWindow->get());
                    search.ComboBox_cph->setEditText(serviceCriteria.plate);
                    search.DateEdit_from->setText(serviceCriteria.dateFrom);
                    search.DateEdit_to->setText(serviceCriteria.dateTo);
                    search.ComboBox_jbr->setEditText(serviceCriteria.handler);
                    search.bitbtn_seekClick();
                    paint(**serviceWindow);
                    sink = sink + dm.q_serve_mxb.recordCount();
                },
                [&dm, serviceCriteria] {
                    const records::RecordSearch s = records::buildServiceSearch(serviceCriteria);
                    const QStringList sql = records::serviceSearchSql(s.condition);
                    rawFirstScreen(dm.ADO_system.handle(),
                                   QStringLiteral("select count(*) from 服务明细表 where ") + s.condition.text(),
                                   sql.join(QLatin1Char('\n')), s.condition.values());
                },
                [&dm, serviceWindow, quiet] {
                    quiet();
                    if (!*serviceWindow) {
                        *serviceWindow = std::make_unique<records::TForm_serve_mxb>();
                        (*serviceWindow)->resize(1280, 800);
                        (*serviceWindow)->show();
                    }
                    bench::mustWork(data::TDm1::load(dm.q_serve_mxb, records::serviceListSql()), dm.q_serve_mxb);
                }});

    ops.append({QStringLiteral("open_service_search"),
                [&dm] {
                    records::TForm_serve_mxb_cx search(dm.q_serve_mxb);
                    search.fillLists();
                    showSearch(search, search.ComboBox_cph);
                },
                [&dm] {
                    data::Handle *db = dm.ADO_system.handle();
                    rawValues(db, QStringLiteral("select 员工姓名 from 公司员工"));
                    rawValues(db, QStringLiteral("select 服务项目 from 服务项目"));
                    rawValues(db, QStringLiteral("select 车牌号 from 会员资料 where 车牌号 is not null order by 车牌号"));
                    rawValues(db, QStringLiteral("select 会员卡号 from 会员资料 order by 会员卡号"));
                    rawValues(db, QStringLiteral("select 会员姓名 from 会员资料 order by 会员姓名"));
                },
                quiet});

    auto dropBenchServices = [&dm, serviceWindow, quiet] {
        quiet();
        bench::mustWork(dm.ADO_system.exec(QStringLiteral("DELETE FROM 服务明细表 WHERE 服务单号 = 'BENCH-1'")), dm.ADO_system);
        if (!*serviceWindow) {
            *serviceWindow = std::make_unique<records::TForm_serve_mxb>();
            (*serviceWindow)->resize(1280, 800);
            (*serviceWindow)->show();
        }
        bench::mustWork(data::TDm1::load(dm.q_serve_mxb, records::serviceListSql()), dm.q_serve_mxb);
    };
    ops.append({QStringLiteral("save_service"),
                [serviceWindow] {
                    records::TForm_serve_mxb &w = **serviceWindow;
                    enterRecord(w, QStringLiteral("DBEdit_fwdh"), QStringLiteral("服务内容"), QStringLiteral("保养"), listwin::PickMode::Replace);
                },
                [&dm] {
                    rawEnterRecord(dm.ADO_system.handle(), QStringLiteral("服务明细表"), QStringLiteral("服务单号"),
                                   QStringLiteral("服务时间"), QStringLiteral("服务内容"), QStringLiteral("保养"));
                },
                dropBenchServices});

    // --- complaints ---
    ops.append({QStringLiteral("open_complaint_list"),
                [&dm] {
                    records::TForm_accuse_mxb window;
                    bench::mustWork(data::TDm1::load(dm.q_accuse_mxb, records::complaintListSql()), dm.q_accuse_mxb);
                    window.setHandlers(records::staffNames());
                    window.resize(1280, 800);
                    window.show();
                    paint(window);
                    sink = sink + window.grid()->footerText(1).size();
                    window.close();
                    dm.q_accuse_mxb.close();
                },
                [&dm] {
                    rawFirstScreen(dm.ADO_system.handle(),
                                   QStringLiteral("select count(*) from 投诉明细表 where 处理结束=0"),
                                   QStringLiteral("select * from 投诉明细表 where 处理结束=0 order by 投诉时间"));
                    rawValues(dm.ADO_system.handle(), QStringLiteral("select 员工姓名 from 公司员工"));
                },
                prepareComplaints});

    records::ComplaintSearchCriteria complaintCriteria;
    complaintCriteria.plate = kPlatePart;
    complaintCriteria.dateFrom = kFrom.toString(Qt::ISODate);
    complaintCriteria.dateTo = kTo.toString(Qt::ISODate);
    complaintCriteria.handler = kHandler;
    auto complaintWindow = std::make_shared<std::unique_ptr<records::TForm_accuse_mxb>>();
    auto openComplaints = [&dm, complaintWindow, prepareComplaints] {
        prepareComplaints();
        if (!*complaintWindow) {
            *complaintWindow = std::make_unique<records::TForm_accuse_mxb>();
            (*complaintWindow)->resize(1280, 800);
            (*complaintWindow)->show();
        }
        bench::mustWork(data::TDm1::load(dm.q_accuse_mxb, records::complaintListSql()), dm.q_accuse_mxb);
    };
    ops.append({QStringLiteral("search_complaints"),
                [&dm, complaintWindow, complaintCriteria] {
                    records::TForm_accuse_mxb_cx search(dm.q_accuse_mxb, complaintWindow->get());
                    search.ComboBox_cph->setEditText(complaintCriteria.plate);
                    search.DateEdit_from->setText(complaintCriteria.dateFrom);
                    search.DateEdit_to->setText(complaintCriteria.dateTo);
                    search.ComboBox_jbr->setEditText(complaintCriteria.handler);
                    search.bitbtn_seekClick();
                    paint(**complaintWindow);
                    sink = sink + dm.q_accuse_mxb.recordCount();
                },
                [&dm, complaintCriteria] {
                    const records::RecordSearch s = records::buildComplaintSearch(complaintCriteria);
                    const QStringList sql = records::complaintSearchSql(s.condition);
                    rawFirstScreen(dm.ADO_system.handle(),
                                   QStringLiteral("select count(*) from 投诉明细表 where ") + s.condition.text(),
                                   sql.join(QLatin1Char('\n')), s.condition.values());
                },
                openComplaints});

    ops.append({QStringLiteral("open_complaint_search"),
                [&dm] {
                    records::TForm_accuse_mxb_cx search(dm.q_accuse_mxb);
                    search.fillLists();
                    showSearch(search, search.ComboBox_cph);
                },
                [&dm] {
                    data::Handle *db = dm.ADO_system.handle();
                    rawValues(db, QStringLiteral("select 员工姓名 from 公司员工"));
                    rawValues(db, QStringLiteral("select 投诉内容 from 投诉内容"));
                    rawValues(db, QStringLiteral("select 车牌号 from 会员资料 order by 车牌号"));
                    rawValues(db, QStringLiteral("select 会员卡号 from 会员资料 order by 会员卡号"));
                    rawValues(db, QStringLiteral("select 会员姓名 from 会员资料 order by 会员姓名"));
                    rawValues(db, QStringLiteral("select distinct 责任人 from 会员资料 order by 责任人"));
                },
                prepareComplaints});

    ops.append({QStringLiteral("save_complaint"),
                [complaintWindow] {
                    records::TForm_accuse_mxb &w = **complaintWindow;
                    enterRecord(w, QStringLiteral("DBEdit_tsdh"), QStringLiteral("投诉内容"), QStringLiteral("收费"), listwin::PickMode::Append);
                },
                [&dm] {
                    rawEnterRecord(dm.ADO_system.handle(), QStringLiteral("投诉明细表"), QStringLiteral("投诉单号"),
                                   QStringLiteral("投诉时间"), QStringLiteral("投诉内容"), QStringLiteral("收费"));
                },
                [&dm, openComplaints] {
                    openComplaints();
                    bench::mustWork(dm.ADO_system.exec(QStringLiteral("DELETE FROM 投诉明细表 WHERE 投诉单号 = 'BENCH-1'")), dm.ADO_system);
                    bench::mustWork(data::TDm1::load(dm.q_accuse_mxb, records::complaintListSql()), dm.q_accuse_mxb);
                }});
    return ops;
}

} // namespace bench
