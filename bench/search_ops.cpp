#include "search_ops.h"
#include "must_work.h"

#include "customers/instant_search.h"
#include "data/customer_search.h"
#include "data/dm.h"
#include "data/statement.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTreeView>
#include <QWindow>

#include <memory>

namespace bench {

namespace {

volatile qint64 sink = 0;

// What a clerk types for a customer by the pinyin of the surname: one letter, two, then the
// index's trigrams. Each round another name, as at the desk: the rows a round lists were not
// on the screen a moment before, so the box paints them anew instead of finding them painted.
const QStringList kQueries = {QStringLiteral("zhan"), QStringLiteral("wang"), QStringLiteral("chen"),
                              QStringLiteral("yang"), QStringLiteral("huan"), QStringLiteral("zhou"),
                              QStringLiteral("xiao"), QStringLiteral("tang")};
constexpr int kKeys = 4;

struct Typing {
    QWidget host;
    customers::InstantSearchBox *box = nullptr;
    int next = 0;        // the keystroke the next run types, counted over every round
    int typing = 0;      // the keystroke of the run under way
    QString query;       // its round's query
};

// The index query of one keystroke, every hit read.
void readHits(data::TDm1 &dm, const QString &folded)
{
    data::Handle *db = dm.ADO_system.handle();
    const bool contained = folded.size() >= data::customersearch::kContainedFrom;
    data::Statement st(db, data::customersearch::searchSql(db, contained),
                       data::customersearch::searchValues(db, folded, customers::InstantSearchBox::kListed, contained));
    while (st.step())
        for (int c = 0; c < st.columnCount(); ++c)
            sink = sink + st.text(c).size();
    mustWork(st.ok(), st);
}

} // namespace

QVector<Operation> searchOperations(data::TDm1 &dm)
{
    QVector<Operation> ops;
    auto typing = std::make_shared<Typing>();
    ops.append({QStringLiteral("instant_search"),
                [typing] {
                    // One keystroke: the box searches as its text changes, lists the hits and
                    // what changed on the screen is painted, as the event loop would.
                    typing->box->edit_search->insert(typing->query.at(typing->typing));
                    QCoreApplication::processEvents();
                    if (typing->box->hits().isEmpty())
                        qFatal("instant_search: nothing found for %s", qPrintable(typing->query.left(typing->typing + 1)));
                },
                [&dm, typing] {
                    // The index query of the same keystroke, every hit read.
                    readHits(dm, typing->query.left(typing->typing + 1));
                },
                [&dm, typing] {
                    // Untimed: the box shown with the query typed up to the keystroke that comes.
                    if (!typing->box) {
                        typing->host.resize(1000, 700);
                        typing->box = new customers::InstantSearchBox(&typing->host, &typing->host);
                        typing->host.show();
                        // A window not yet on the screen paints nothing: a repaint would cost
                        // nothing and the keystroke would be timed without its painting.
                        while (!typing->host.windowHandle()->isExposed())
                            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
                    }
                    typing->typing = typing->next % kKeys;
                    typing->query = kQueries.at((typing->next / kKeys) % kQueries.size());
                    ++typing->next;
                    QLineEdit *edit = typing->box->edit_search;
                    edit->setText(typing->query.left(typing->typing));
                    edit->setCursorPosition(int(edit->text().size()));
                    QCoreApplication::processEvents();
                    // The keystroke's index pages read once before either side runs: the raw
                    // side, run after the box, would otherwise find them read for it.
                    readHits(dm, typing->query.left(typing->typing + 1));
                }});
    return ops;
}

} // namespace bench
