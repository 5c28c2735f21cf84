/*
 * Gives each of the twenty statistics windows its own class. Each constructor only passes
 * StatWindow the settings row found under that class's name. Those names are mapped to factory
 * functions, so a window can be built from its name alone. runStatWindow drives one window from
 * start to end: it builds the window, calls prepare, writes an empty result through writeResult
 * with the window's numbering and ordering, reports a failed write without stopping, shows the
 * window modally, frees it, and closes the data module's q_tongyong last.
 */
#include "tj_windows.h"
#include "result_writer.h"

#include "data/dm.h"
#include "listwin/report_error.h"
#include "platform/services.h"

#include <functional>

namespace stats {

// The name must have a row in statWindows(). statWindow returns nullptr for an unknown name and
// the result is dereferenced here, so a class added below needs a settings row under exactly the
// same string. The nineteen constructors that follow all have this shape.
TForm_tj_level::TForm_tj_level(QWidget *owner)
    : StatWindow(*stats::statWindow(QStringLiteral("TForm_tj_level")), owner)
{
}

TForm_tj_zone::TForm_tj_zone(QWidget *owner)
    : StatWindow(*stats::statWindow(QStringLiteral("TForm_tj_zone")), owner)
{
}

TForm_tj_fun::TForm_tj_fun(QWidget *owner)
    : StatWindow(*stats::statWindow(QStringLiteral("TForm_tj_fun")), owner)
{
}

TForm_tj_car::TForm_tj_car(QWidget *owner)
    : StatWindow(*stats::statWindow(QStringLiteral("TForm_tj_car")), owner)
{
}

TForm_tj_car_level::TForm_tj_car_level(QWidget *owner)
    : StatWindow(*stats::statWindow(QStringLiteral("TForm_tj_car_level")), owner)
{
}

TForm_tj_company_chara::TForm_tj_company_chara(QWidget *owner)
    : StatWindow(*stats::statWindow(QStringLiteral("TForm_tj_company_chara")), owner)
{
}

TForm_tj_hzdw::TForm_tj_hzdw(QWidget *owner)
    : StatWindow(*stats::statWindow(QStringLiteral("TForm_tj_hzdw")), owner)
{
}

TForm_tj_bxgs::TForm_tj_bxgs(QWidget *owner)
    : StatWindow(*stats::statWindow(QStringLiteral("TForm_tj_bxgs")), owner)
{
}

TForm_tj_staff::TForm_tj_staff(QWidget *owner)
    : StatWindow(*stats::statWindow(QStringLiteral("TForm_tj_staff")), owner)
{
}

TForm_tj_chezuo::TForm_tj_chezuo(QWidget *owner)
    : StatWindow(*stats::statWindow(QStringLiteral("TForm_tj_chezuo")), owner)
{
}

TForm_tj_dunwei::TForm_tj_dunwei(QWidget *owner)
    : StatWindow(*stats::statWindow(QStringLiteral("TForm_tj_dunwei")), owner)
{
}

TForm_tj_sex::TForm_tj_sex(QWidget *owner)
    : StatWindow(*stats::statWindow(QStringLiteral("TForm_tj_sex")), owner)
{
}

TForm_tj_time::TForm_tj_time(QWidget *owner)
    : StatWindow(*stats::statWindow(QStringLiteral("TForm_tj_time")), owner)
{
}

TForm_tj_serve::TForm_tj_serve(QWidget *owner)
    : StatWindow(*stats::statWindow(QStringLiteral("TForm_tj_serve")), owner)
{
}

TForm_tj_serve_hy::TForm_tj_serve_hy(QWidget *owner)
    : StatWindow(*stats::statWindow(QStringLiteral("TForm_tj_serve_hy")), owner)
{
}

TForm_tj_accuse::TForm_tj_accuse(QWidget *owner)
    : StatWindow(*stats::statWindow(QStringLiteral("TForm_tj_accuse")), owner)
{
}

TForm_tj_accuse_hy::TForm_tj_accuse_hy(QWidget *owner)
    : StatWindow(*stats::statWindow(QStringLiteral("TForm_tj_accuse_hy")), owner)
{
}

TForm_tj_serve_guest::TForm_tj_serve_guest(QWidget *owner)
    : StatWindow(*stats::statWindow(QStringLiteral("TForm_tj_serve_guest")), owner)
{
}

TForm_tj_serve_yf::TForm_tj_serve_yf(QWidget *owner)
    : StatWindow(*stats::statWindow(QStringLiteral("TForm_tj_serve_yf")), owner)
{
}

TForm_tj_accuse_yf::TForm_tj_accuse_yf(QWidget *owner)
    : StatWindow(*stats::statWindow(QStringLiteral("TForm_tj_accuse_yf")), owner)
{
}

namespace {

// Each instantiation turns one class's constructor into a plain function with the Factory
// signature, so all twenty classes can sit in one hash of function pointers.
template <class Window>
std::unique_ptr<StatWindow> make(QWidget *owner)
{
    return std::make_unique<Window>(owner);
}

} // namespace

std::unique_ptr<StatWindow> createStatWindow(const QString &name, QWidget *owner)
{
    using Factory = std::unique_ptr<StatWindow> (*)(QWidget *);
    // As a function-local static, the hash is built on the first call and only read after that.
    // Its keys repeat the strings the constructors look up, so a key here without a settings row
    // would reach the dereference in that constructor.
    static const QHash<QString, Factory> factories{

        {QStringLiteral("TForm_tj_level"), &make<TForm_tj_level>},
        {QStringLiteral("TForm_tj_zone"), &make<TForm_tj_zone>},
        {QStringLiteral("TForm_tj_fun"), &make<TForm_tj_fun>},
        {QStringLiteral("TForm_tj_car"), &make<TForm_tj_car>},
        {QStringLiteral("TForm_tj_car_level"), &make<TForm_tj_car_level>},
        {QStringLiteral("TForm_tj_company_chara"), &make<TForm_tj_company_chara>},
        {QStringLiteral("TForm_tj_hzdw"), &make<TForm_tj_hzdw>},
        {QStringLiteral("TForm_tj_bxgs"), &make<TForm_tj_bxgs>},
        {QStringLiteral("TForm_tj_staff"), &make<TForm_tj_staff>},
        {QStringLiteral("TForm_tj_chezuo"), &make<TForm_tj_chezuo>},
        {QStringLiteral("TForm_tj_dunwei"), &make<TForm_tj_dunwei>},
        {QStringLiteral("TForm_tj_sex"), &make<TForm_tj_sex>},
        {QStringLiteral("TForm_tj_time"), &make<TForm_tj_time>},
        {QStringLiteral("TForm_tj_serve"), &make<TForm_tj_serve>},
        {QStringLiteral("TForm_tj_serve_hy"), &make<TForm_tj_serve_hy>},
        {QStringLiteral("TForm_tj_accuse"), &make<TForm_tj_accuse>},
        {QStringLiteral("TForm_tj_accuse_hy"), &make<TForm_tj_accuse_hy>},
        {QStringLiteral("TForm_tj_serve_guest"), &make<TForm_tj_serve_guest>},
        {QStringLiteral("TForm_tj_serve_yf"), &make<TForm_tj_serve_yf>},
        {QStringLiteral("TForm_tj_accuse_yf"), &make<TForm_tj_accuse_yf>},
    };
    // For a name missing from the hash, QHash::value returns a default-constructed Factory, which
    // is a null pointer, so an unknown name yields nullptr instead of a window.
    const Factory f = factories.value(name);
    return f ? f(owner) : nullptr;
}

void runStatWindow(QWidget *owner, const QString &name)
{
    std::unique_ptr<StatWindow> window = createStatWindow(name, owner);
    // An unknown name opens nothing and touches no data.
    if (!window)
        return;
    window->prepare();
    data::TDm1 &dm = *data::Dm1();
    data::DbError error;
    // The write runs with no rows ({}), so the window first appears over an empty 通用. A failed
    // write is reported to the owner, and the window is still shown.
    if (!writeResult(dm, {}, window->stat().numbered, window->stat().orderLine(), &error))
        listwin::reportError(owner, error);
    platform::ui().showModal(window.get());
    // The window is destroyed while q_tongyong is still open; closing the dataset is the last
    // step.
    window.reset();
    dm.q_tongyong.close();
}

} // namespace stats
