#include "dossier_ops.h"
#include "must_work.h"

#include "data/dm.h"
#include "data/statement.h"
#include "reminders/calendar_file.h"
#include "report/archive.h"
#include "report/dossier.h"
#include "report/template_file.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>

namespace bench {

namespace {

volatile qint64 sink = 0;
constexpr int kServices = 500;
constexpr int kComplaints = 20;
constexpr int kMessages = 12;
constexpr int kEvents = 100000;
const QString kBenchServices = QStringLiteral("BENCH-DOSSIER-");

QString tempFile(const QString &name) { return QDir::temp().filePath(name); }

void run(data::Handle *db, const QString &sql, const QVariantList &values = {})
{
    data::Statement st(db, sql, values);
    mustWork(st.run(), st);
}

qint64 count(data::Handle *db, const QString &sql, const QVariantList &values = {})
{
    data::Statement st(db, sql, values);
    return st.step() ? st.int64(0) : 0;
}

// The first customer, given a story of 500 services, 20 complaints and 12 messages once.
struct StoryCustomer {
    qint64 id = 0;
    QString card;
};

StoryCustomer storyCustomer(data::TDm1 &dm)
{
    data::Handle *db = dm.ADO_system.handle();
    StoryCustomer c;
    {
        data::Statement st(db, QStringLiteral("select id, 会员卡号 from 会员资料 order by id limit 1"));
        if (st.step()) {
            c.id = st.int64(0);
            c.card = st.text(1);
        }
    }
    if (count(db, QStringLiteral("select count(*) from 服务明细表 where 会员卡号=?"), {c.card}) >= kServices)
        return c;
    run(db, QStringLiteral("BEGIN"));
    for (int i = 0; i < kServices; ++i)
        run(db, QStringLiteral("insert into 服务明细表(服务单号, 会员卡号, 会员姓名, 服务时间, 服务内容, 详细情况, 经办人) "
                               "select ?, 会员卡号, 会员姓名, ?, '定期保养', '更换机油、机滤，检查刹车片与轮胎气压', '王经办' "
                               "from 会员资料 where id=?"),
            {kBenchServices + QString::number(i),
             QDateTime(QDate(2015, 1, 1).addDays(i * 7), QTime(9, 30)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), c.id});
    for (int i = 0; i < kComplaints; ++i)
        run(db, QStringLiteral("insert into 投诉明细表(投诉单号, 会员卡号, 会员姓名, 投诉时间, 投诉内容, 处理结果, 处理结束) "
                               "select ?, 会员卡号, 会员姓名, ?, '等候时间长', '已回访致歉', 1 from 会员资料 where id=?"),
            {QStringLiteral("BENCH-TS-%1").arg(i),
             QDateTime(QDate(2016, 1, 1).addDays(i * 90), QTime(14, 0)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), c.id});
    for (int i = 0; i < kMessages; ++i)
        run(db, QStringLiteral("insert or ignore into 短信发件箱(会员编号, 会员卡号, 会员姓名, 手机号码, 提醒序号, 提醒项目, "
                               "截止日期, 短信内容, 状态, 发送次数, 加入时间) select id, 会员卡号, 会员姓名, 会员联系电话, 3, "
                               "'保险到期', ?, '您的车辆保险即将到期，请及时续保。', '已发送', 1, ? from 会员资料 where id=?"),
            {QDate(2016 + i, 3, 31).toString(QStringLiteral("yyyy-MM-dd 00:00:00")),
             QDate(2016 + i, 3, 1).toString(QStringLiteral("yyyy-MM-dd 09:00:00")), c.id});
    run(db, QStringLiteral("COMMIT"));
    return c;
}

// The raw twin of the dossier: the same four reads, every column as text, laid as plain lines
// on A4 pages by QPdfWriter.
void rawDossier(data::TDm1 &dm, const StoryCustomer &c, const QString &path)
{
    data::Handle *db = dm.ADO_system.handle();
    QStringList lines;
    const auto read = [&](const QString &sql, const QVariant &key) {
        data::Statement st(db, sql, {key});
        while (st.step()) {
            QStringList cells;
            for (int i = 0; i < st.columnCount(); ++i)
                cells << st.text(i);
            lines << cells.join(QLatin1String("  "));
        }
    };
    read(QStringLiteral("select * from 会员资料 where id=?"), c.id);
    read(QStringLiteral("select 服务单号, 服务时间, 服务内容, 详细情况, 经办人, 备注 from 服务明细表 where 会员卡号=? "
                        "order by 服务时间, id"),
         c.card);
    read(QStringLiteral("select 投诉单号, 投诉时间, 投诉内容, 详细情况, 处理结果, 处理结束, 经办人 from 投诉明细表 "
                        "where 会员卡号=? order by 投诉时间, id"),
         c.card);
    read(QStringLiteral("select 加入时间, 提醒项目, 截止日期, 手机号码, 状态, 发送时间, 短信内容 from 短信发件箱 "
                        "where 会员编号=? order by 加入时间, id"),
         c.id);
    QPdfWriter pdf(path);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setResolution(600);
    QPainter p(&pdf);
    p.setFont(QFont(QStringLiteral("WenQuanYi Micro Hei"), 9));
    const int lineHeight = p.fontMetrics().height() * 3 / 2;
    const int bottom = pdf.height() - lineHeight;
    int y = lineHeight;
    for (const QString &line : std::as_const(lines)) {
        if (y > bottom) {
            pdf.newPage();
            y = lineHeight;
        }
        p.drawText(0, y, line);
        y += lineHeight;
    }
    p.end();
    sink = sink + lines.size();
}

// 100,000 listed due dates in 通用, as a scan over a large club leaves them.
void fillListedDates(data::TDm1 &dm)
{
    data::Handle *db = dm.ADO_system.handle();
    if (count(db, QStringLiteral("select count(*) from 通用")) == kEvents
        && count(db, QStringLiteral("select count(*) from 通用 where textb is null")) == 0)
        return;
    run(db, QStringLiteral("BEGIN"));
    run(db, QStringLiteral("delete from 通用"));
    run(db, QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ?1 - 1), "
                "items(k, label) AS (SELECT row_number() OVER (ORDER BY id) - 1, 项目 FROM 提醒功能初始表), "
                "people(k, card, name, plate, phone) AS (SELECT row_number() OVER (ORDER BY id) - 1, 会员卡号, 会员姓名, "
                "车牌号, 会员联系电话 FROM 会员资料) "
                "INSERT INTO 通用(texta, textb, textc, textd, textf, datea) "
                "SELECT card, label, name, plate, phone, date('2027-01-01', (i % 730) || ' days') || ' 00:00:00' "
                "FROM n JOIN people ON people.k = n.i % (SELECT count(*) FROM 会员资料) "
                "JOIN items ON items.k = n.i % 10 ORDER BY n.i"),
        {kEvents});
    run(db, QStringLiteral("COMMIT"));
}

// The raw twin of the calendar: the same read, each row's lines written as they come,
// without escaping, folding or the item's lead time looked up.
void rawCalendar(data::TDm1 &dm, const QString &path)
{
    data::Statement st(dm.ADO_system.handle(),
                       QStringLiteral("select texta, textb, textc, textd, textf, datea from 通用 order by id"));
    QByteArray out("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//raw//ZH\r\n");
    while (st.step()) {
        const QByteArray day = st.text(5).left(10).remove(QLatin1Char('-')).toLatin1();
        out += "BEGIN:VEVENT\r\nUID:" + st.text(0).toUtf8() + st.text(1).toUtf8() + day + "\r\nDTSTART;VALUE=DATE:" + day
               + "\r\nSUMMARY:" + st.text(2).toUtf8() + ' ' + st.text(1).toUtf8() + "\r\nDESCRIPTION:" + st.text(3).toUtf8()
               + ' ' + st.text(4).toUtf8() + "\r\nBEGIN:VALARM\r\nTRIGGER:-P30D\r\nEND:VALARM\r\nEND:VEVENT\r\n";
    }
    out += "END:VCALENDAR\r\n";
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(out) != out.size())
        qFatal("cannot write %s", qPrintable(path));
    sink = sink + out.size();
}

} // namespace

QVector<Operation> dossierOperations(data::TDm1 &dm)
{
    auto customer = std::make_shared<StoryCustomer>();
    QVector<Operation> ops;
    // 客户档案 to a PDF: the customer's row as the editor holds it, the lists read, the
    // delivered template laid out and every page written.
    ops.append({QStringLiteral("dossier_pdf"),
                [&dm, customer] {
                    mustWork(data::TDm1::load(dm.q_hyzlb, {QStringLiteral("select * from 会员资料 where id=?")}, {customer->id}),
                             dm.q_hyzlb);
                    const QString path = report::dossierTemplatePath();
                    const auto tpl = report::TemplateFile::load(path);
                    if (!tpl)
                        qFatal("dossier_pdf: no usable template at %s", qPrintable(path));
                    const report::DatasetData row(dm.q_hyzlb, report::kArchiveDataset, report::DatasetData::Rows::Current);
                    const report::DossierLists lists(dm.ADO_system.handle(), customer->id, customer->card);
                    const auto prepared =
                        report::prepareDossier(*tpl, row, lists, report::archiveContext(dm.q_hyzlb, path));
                    QString why;
                    if (!prepared || !report::writeDossierPdf(*prepared, tempFile(QStringLiteral("rotaf-bench-dossier.pdf")), &why))
                        qFatal("dossier_pdf: %s", qPrintable(why));
                    sink = sink + prepared->pageCount();
                },
                [&dm, customer] { rawDossier(dm, *customer, tempFile(QStringLiteral("rotaf-bench-dossier-raw.pdf"))); },
                [&dm, customer] {
                    if (customer->id == 0)
                        *customer = storyCustomer(dm);
                }});
    // 导出日历 of a reminder list of 100,000 rows.
    ops.append({QStringLiteral("ics_100k"),
                [&dm] {
                    data::DbError error;
                    const QVector<reminders::CalendarEvent> events = reminders::listedDueDates(dm.ADO_system.handle(), &error);
                    QString why;
                    if (error.isError()
                        || !reminders::writeCalendarFile(tempFile(QStringLiteral("rotaf-bench.ics")),
                                                         reminders::calendarText(events, QDateTime::currentDateTimeUtc()), &why))
                        qFatal("ics_100k: %s%s", qPrintable(error.detail), qPrintable(why));
                    sink = sink + events.size();
                },
                [&dm] { rawCalendar(dm, tempFile(QStringLiteral("rotaf-bench-raw.ics"))); },
                [&dm] { fillListedDates(dm); }});
    return ops;
}

} // namespace bench
