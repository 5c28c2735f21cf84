#include "customers_ops.h"
#include "data/sqlite/sqlite_handle.h"
#include "must_work.h"
#include "server_raw.h"

#include "customers/expiry_filter.h"
#include "customers/hyzlb.h"
#include "customers/hyzlb_cx.h"
#include "customers/hyzlb_edit.h"
#include "customers/photo.h"
#include "customers/photo_box.h"
#include "customers/search_criteria.h"
#include "data/dm.h"
#include "data/sql_values.h"
#include "data/statement.h"
#include "listwin/date_box.h"
#include "listwin/db_grid.h"
#include "listwin/grid_footer.h"
#include "platform/places.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QTableView>
#include <QTextStream>

#include <libpq-fe.h>
#include <sqlite3.h>
#include <memory>

namespace bench {

namespace {

volatile qint64 sink = 0;

// What the operator fills in: part of a name, the tail of a plate, a range of joining dates
// and a level.
void fillTypicalSearch(customers::CustomerSearchWindow &w)
{
    auto setText = [](QWidget *box, const QString &text) {
        if (auto *line = qobject_cast<QLineEdit *>(box))
            line->setText(text);
        else if (auto *list = qobject_cast<QComboBox *>(box); list && list->isEditable())
            list->setEditText(text);
        else if (list)
            list->setCurrentIndex(list->findText(text));
    };
    setText(w.criterionBox(QStringLiteral("会员姓名")), QStringLiteral("王"));
    setText(w.criterionBox(QStringLiteral("车牌号")), QStringLiteral("8"));
    w.CheckBox2->setChecked(true);
    setText(w.criterionBox(QStringLiteral("会员级别")), QStringLiteral("金卡会员"));
    w.fromBox(QStringLiteral("入会时间"))->setDate(QDate(2010, 1, 1));
    w.toBox(QStringLiteral("入会时间"))->setDate(QDate(2020, 12, 31));
}

// The member list on the screen and its search window filled in, as the clerk has them when
// pressing "查找"; made once, outside the timed runs.
struct SearchScreen {
    std::unique_ptr<customers::TForm_hyzlb> list;
    std::unique_ptr<customers::TForm_hyzlb_cx> search;
    explicit SearchScreen(data::TDm1 &dm)
        : list(std::make_unique<customers::TForm_hyzlb>())
    {
        list->resize(1280, 800);
        search = std::make_unique<customers::TForm_hyzlb_cx>(list.get());
        search->fillPickLists(dm.q_search, int(customers::pickListSources().size()));
        fillTypicalSearch(*search);
    }
};

// The member list as its window opens it; opened once, outside the timed editor work.
void openMemberList(data::TDm1 &dm)
{
    const QStringList lines{QStringLiteral("select * from 会员资料 "), QStringLiteral("order by 会员姓名 DESC")};
    if (!dm.q_hyzlb.isActive() || dm.q_hyzlb.sql() != lines)
        bench::mustWork(data::TDm1::load(dm.q_hyzlb, lines), dm.q_hyzlb);
}

// A camera's photo: 5472 x 3648 pixels (20 million), a JPEG of some megabytes.
struct PhotoFolder {
    QTemporaryDir dir;
    QString card;
    explicit PhotoFolder(data::TDm1 &dm)
    {
        platform::setDataDir(dir.path());
        QDir().mkpath(customers::photoFolder());
        // The list's first customer gets the photo.
        openMemberList(dm);
        dm.q_hyzlb.first();
        card = dm.q_hyzlb.asString(QStringLiteral("会员卡号"));
        data::Statement photo(dm.ADO_system.handle(), QStringLiteral("update 会员资料 set 照片=? where 会员卡号=?"));
        photo.bind(1, customers::photoFileName(card));
        photo.bind(2, card);
        bench::mustWork(photo.run(), photo);
        bench::mustWork(dm.q_hyzlb.refresh(), dm.q_hyzlb);
        QImage img(5472, 3648, QImage::Format_RGB32);
        QPainter p(&img);
        QLinearGradient g(0, 0, img.width(), img.height());
        g.setColorAt(0, Qt::darkBlue);
        g.setColorAt(1, Qt::yellow);
        p.fillRect(img.rect(), g);
        for (int i = 0; i < 200; ++i)
            p.drawEllipse(QPoint((i * 7919) % img.width(), (i * 104729) % img.height()), 60 + i, 40 + i);
        p.end();
        img.save(customers::photoFolder() + QLatin1Char('/') + customers::photoFileName(card), "JPG", 90);
    }
    ~PhotoFolder() { platform::setDataDir(QString()); }
};


} // namespace

QVector<Operation> customersOperations(data::TDm1 &dm)
{
    QVector<Operation> ops;

    // "查找" to the first screen of the result: the rows found, their count in the footer.
    auto screen = std::make_shared<std::unique_ptr<SearchScreen>>();
    ops.append({QStringLiteral("search_customers"),
                [&dm, screen] {
                    customers::TForm_hyzlb &list = *(*screen)->list;
                    (*screen)->search->bitbtn_searchClick();
                    list.grid()->view()->viewport()->repaint();
                    list.grid()->footer()->repaint();
                    QCoreApplication::processEvents();
                    sink = sink + dm.q_hyzlb.recordCount();
                    // Out of the way of the operations after this one.
                    list.hide();
                },
                [&dm] {
                    if (onServer(dm)) {
                        // The same rows in the same order: the name's pinyin collation, ties by
                        // row key.
                        pgraw::read(serverConnection(dm),
                                    QStringLiteral("select * from 会员资料 where 客户类别='会员' and 会员姓名 like '%王%' "
                                                   "and 车牌号 like '%8' and 会员级别='金卡会员' and 入会时间 between "
                                                   "'2010-01-01 00:00:00' and '2020-12-31 23:59:59' order by 会员姓名, id"),
                                    {}, 40);
                        return;
                    }
                    // The same rows in the same order: by the stored pinyin key of the name, ties
                    // by row key. The unary plus keeps SQLite from walking the key's index past
                    // every customer; it reads the few that qualify and sorts them.
                    data::Statement st(dm.ADO_system.handle(),
                                       QStringLiteral("select * from 会员资料 where 客户类别='会员' and 会员姓名 like '%王%' "
                                                      "and 车牌号 like '%8' and 会员级别='金卡会员' and 入会时间 between "
                                                      "'2010-01-01 00:00:00' and '2020-12-31 23:59:59' "
                                                      "order by +会员姓名_排序, +id"));
                    qint64 n = 0;
                    while (st.step()) {
                        if (n < 40)
                            for (int c = 0; c < st.columnCount(); ++c)
                                sink = sink + st.text(c).size();
                        ++n;
                    }
                    sink = sink + n;
                },
                [&dm, screen] {
                    if (!*screen)
                        *screen = std::make_unique<SearchScreen>(dm);
                    (*screen)->list->show();
                    QCoreApplication::processEvents();
                }});

    // Each run turns every member over (all levels ended, then none), so both sides write
    // the same rows every time.
    auto turn = std::make_shared<int>(0);
    auto nextToday = [turn] { return (++*turn % 2) ? QDate(2030, 1, 1) : QDate(2000, 1, 1); };
    ops.append({QStringLiteral("expiry_filter"),
                [&dm, nextToday] {
                    const auto r = customers::filterExpiredMembers(dm.ADO_system, nextToday());
                    if (!r.ok)      // its figure is then over work that did not happen
                        QTextStream(stderr) << "expiry_filter failed: " << r.error.detail << '\n';
                    sink = sink + r.changed;
                },
                [&dm, nextToday] {
                    if (onServer(dm)) {
                        PGconn *conn = serverConnection(dm);
                        pgraw::run(conn, QStringLiteral("BEGIN"));
                        pgraw::run(conn, QStringLiteral("UPDATE 会员资料 SET 停用 = (CASE WHEN 级别结束日期 <= $1 THEN 1 ELSE 0 END) "
                                                        "WHERE 客户类别 = '会员'"),
                                   {data::dayStartText(nextToday())});
                        pgraw::run(conn, QStringLiteral("COMMIT"));
                        return;
                    }
                    data::Handle *db = dm.ADO_system.handle();
                    data::Statement begin(db, QStringLiteral("BEGIN IMMEDIATE"));
                    if (!begin.run())
                        qFatal("expiry_filter: %s", qPrintable(begin.error()));
                    data::Statement st(db, QStringLiteral(
                        "UPDATE 会员资料 SET 停用 = (CASE WHEN 级别结束日期 IS NOT NULL AND 级别结束日期 <> '' AND "
                        "级别结束日期 <= ? THEN 1 ELSE 0 END) WHERE 客户类别 = '会员'"));
                    st.bind(1, data::dayStartText(nextToday()));
                    if (!st.run())
                        qFatal("expiry_filter: %s", qPrintable(st.error()));
                    sink = sink + st.changes();
                    data::Statement commit(db, QStringLiteral("COMMIT"));
                    if (!commit.run())
                        qFatal("expiry_filter: %s", qPrintable(commit.error()));
                }});
    // The list's 编辑 on its first row: the editor built, its boxes filled, the photo decoded
    // and the window painted.
    auto photos = std::make_shared<std::unique_ptr<PhotoFolder>>();
    ops.append({QStringLiteral("open_editor"),
                [&dm, photos] {
                    if (!*photos)
                        *photos = std::make_unique<PhotoFolder>(dm);
                    openMemberList(dm);
                    dm.q_hyzlb.first();
                    customers::TForm_hyzlb_edit editor;
                    editor.fillLicenceClasses();
                    editor.showPhoto();
                    editor.show();
                    editor.repaint();
                    QCoreApplication::processEvents();
                    sink = sink + editor.Image1->image().width();
                },
                [&dm, photos] {
                    if (onServer(dm)) {
                        pgraw::read(serverConnection(dm), QStringLiteral("select * from 会员资料 where 会员卡号=$1"),
                                    {(*photos)->card});
                    } else {
                        data::Statement st(dm.ADO_system.handle(), QStringLiteral("select * from 会员资料 where 会员卡号=?"));
                        st.bind(1, (*photos)->card);
                        if (st.step())
                            for (int c = 0; c < st.columnCount(); ++c)
                                sink = sink + st.text(c).size();
                    }
                    QImageReader reader(customers::photoFolder() + QLatin1Char('/') + customers::photoFileName((*photos)->card));
                    reader.setScaledSize(reader.size().scaled(QSize(150, 190), Qt::KeepAspectRatio));
                    sink = sink + reader.read().width();
                }});

    ops.append({QStringLiteral("editor_next_100"),
                [&dm] {
                    openMemberList(dm);
                    dm.q_hyzlb.first();
                    customers::TForm_hyzlb_edit editor;
                    editor.show();
                    QCoreApplication::processEvents();
                    // Each move painted before the next, as the clerk sees it.
                    for (int i = 0; i < 100; ++i) {
                        editor.bitbtn_nextClick();
                        QCoreApplication::processEvents();
                    }
                    sink = sink + dm.q_hyzlb.recNo();
                },
                [&dm] {
                    // The same hundred rows read one by one in list order.
                    if (onServer(dm)) {
                        PGconn *conn = serverConnection(dm);
                        PGresult *keys = PQexec(conn, "select id from 会员资料 order by 会员姓名 DESC limit 101");
                        for (int i = 0; i < PQntuples(keys); ++i)
                            pgraw::read(conn, QStringLiteral("select * from 会员资料 where id=$1"),
                                        {QString::fromLatin1(PQgetvalue(keys, i, 0))});
                        PQclear(keys);
                        return;
                    }
                    data::Statement keys(dm.ADO_system.handle(),
                                         QStringLiteral("select id from 会员资料 order by 会员姓名 DESC limit 101"));
                    data::Statement row(dm.ADO_system.handle(), QStringLiteral("select * from 会员资料 where id=?"));
                    while (keys.step()) {
                        row.reset();
                        row.bind(1, keys.int64(0));
                        if (row.step())
                            for (int c = 0; c < row.columnCount(); ++c)
                                sink = sink + row.text(c).size();
                    }
                }});
    return ops;
}

} // namespace bench
