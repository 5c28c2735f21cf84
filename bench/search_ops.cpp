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

// What a clerk types for 张… by its pinyin: one letter, two, then the index's trigrams.
const QString kQuery = QStringLiteral("zhan");

struct Typing {
    QWidget host;
    customers::InstantSearchBox *box = nullptr;
    int next = 0;        // the keystroke the next run types
    int typing = 0;      // the keystroke of the run under way
};

} // namespace

QVector<Operation> searchOperations(data::TDm1 &dm)
{
    QVector<Operation> ops;
    auto typing = std::make_shared<Typing>();
    ops.append({QStringLiteral("instant_search"),
                [typing] {
                    // One keystroke: the box searches as its text changes, lists the hits and
                    // what changed on the screen is painted, as the event loop would.
                    typing->box->edit_search->insert(kQuery.at(typing->typing));
                    QCoreApplication::processEvents();
                    if (typing->box->hits().isEmpty())
                        qFatal("instant_search: nothing found for %s", qPrintable(kQuery.left(typing->typing + 1)));
                },
                [&dm, typing] {
                    // The index query of the same keystroke, every hit read.
                    data::Handle *db = dm.ADO_system.handle();
                    const QString folded = kQuery.left(typing->typing + 1);
                    const bool contained = folded.size() >= data::customersearch::kContainedFrom;
                    data::Statement st(db, data::customersearch::searchSql(db, contained),
                                       data::customersearch::searchValues(db, folded, customers::InstantSearchBox::kListed, contained));
                    while (st.step())
                        for (int c = 0; c < st.columnCount(); ++c)
                            sink = sink + st.text(c).size();
                    mustWork(st.ok(), st);
                },
                [typing] {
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
                    typing->typing = typing->next;
                    typing->next = (typing->next + 1) % int(kQuery.size());
                    QLineEdit *edit = typing->box->edit_search;
                    edit->setText(kQuery.left(typing->typing));
                    edit->setCursorPosition(int(edit->text().size()));
                    QCoreApplication::processEvents();
                }});
    return ops;
}

} // namespace bench
