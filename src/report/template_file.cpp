#include "template_file.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cmath>

namespace report {

namespace {

const QString kFormatName = QStringLiteral("rotaf-report");
// Generous bounds: large enough for any paper, small enough to catch a damaged number.
constexpr double kMaxPageMm = 2000;
constexpr double kMaxFontPt = 400;
constexpr double kMaxRuleMm = 20;

template <typename E>
struct Names {
    E value;
    const char *name;
};

constexpr Names<ItemKind> kKinds[] = {
    {ItemKind::Text, "text"}, {ItemKind::Line, "line"}, {ItemKind::Rect, "rect"}, {ItemKind::Picture, "picture"}};
constexpr Names<HAlign> kHAligns[] = {{HAlign::Left, "left"}, {HAlign::Center, "center"}, {HAlign::Right, "right"}};
constexpr Names<VAlign> kVAligns[] = {{VAlign::Top, "top"}, {VAlign::Middle, "middle"}, {VAlign::Bottom, "bottom"}};
constexpr Names<PictureSource> kSources[] = {{PictureSource::File, "file"}, {PictureSource::Photo, "photo"}};
constexpr Names<Repeat> kRepeats[] = {{Repeat::Page, "page"}, {Repeat::Block, "block"}};

template <typename E, size_t N>
QString nameOf(const Names<E> (&table)[N], E value)
{
    for (const auto &n : table)
        if (n.value == value)
            return QString::fromLatin1(n.name);
    return {};
}

// Reads values out of JSON objects; the first problem is kept and every later read is a no-op,
// so the parser reads straight through and checks once at the end.
class Reader {
public:
    QString error;
    bool ok() const { return error.isEmpty(); }

    void fail(const QString &what)
    {
        if (error.isEmpty())
            error = what;
    }

    QJsonObject object(const QJsonObject &o, const char *key)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (!v.isObject()) {
            fail(QStringLiteral("\"%1\" is not an object").arg(QLatin1String(key)));
            return {};
        }
        return v.toObject();
    }

    double number(const QJsonObject &o, const char *key, double fallback, double lo, double hi)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return fallback;
        const double d = v.toDouble(std::nan(""));
        if (!v.isDouble() || !std::isfinite(d) || d < lo || d > hi) {
            fail(QStringLiteral("\"%1\" is not a number from %2 to %3").arg(QLatin1String(key)).arg(lo).arg(hi));
            return fallback;
        }
        return d;
    }

    double required(const QJsonObject &o, const char *key, double lo, double hi)
    {
        if (!o.contains(QLatin1String(key)))
            fail(QStringLiteral("\"%1\" is missing").arg(QLatin1String(key)));
        return number(o, key, 0, lo, hi);
    }

    QString text(const QJsonObject &o, const char *key, const QString &fallback = {})
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return fallback;
        if (!v.isString())
            fail(QStringLiteral("\"%1\" is not text").arg(QLatin1String(key)));
        return v.toString();
    }

    bool flag(const QJsonObject &o, const char *key, bool fallback)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return fallback;
        if (!v.isBool())
            fail(QStringLiteral("\"%1\" is not true or false").arg(QLatin1String(key)));
        return v.toBool();
    }

    template <typename E, size_t N>
    E choice(const QJsonObject &o, const char *key, const Names<E> (&table)[N], E fallback)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return fallback;
        const QString s = v.toString();
        for (const auto &n : table)
            if (s == QLatin1String(n.name))
                return n.value;
        fail(QStringLiteral("\"%1\" has the unknown value \"%2\"").arg(QLatin1String(key), s));
        return fallback;
    }
};

QJsonObject fontJson(const FontSpec &f)
{
    QJsonObject o;
    o.insert(QStringLiteral("family"), f.family);
    o.insert(QStringLiteral("size"), f.size);
    if (f.bold)
        o.insert(QStringLiteral("bold"), true);
    if (f.italic)
        o.insert(QStringLiteral("italic"), true);
    return o;
}

FontSpec readFont(Reader &r, const QJsonObject &item)
{
    FontSpec f;
    if (!item.contains(QLatin1String("font")))
        return f;
    const QJsonObject o = r.object(item, "font");
    f.family = r.text(o, "family", f.family);
    f.size = r.number(o, "size", f.size, 1, kMaxFontPt);
    f.bold = r.flag(o, "bold", false);
    f.italic = r.flag(o, "italic", false);
    if (f.family.trimmed().isEmpty())
        r.fail(QStringLiteral("empty font family"));
    return f;
}

// Sides as letters: "ltrb" is a full box.
QString sidesText(const Frame &f)
{
    QString s;
    if (f.left) s += QLatin1Char('l');
    if (f.top) s += QLatin1Char('t');
    if (f.right) s += QLatin1Char('r');
    if (f.bottom) s += QLatin1Char('b');
    return s;
}

Frame readFrame(Reader &r, const QJsonObject &item)
{
    Frame f;
    if (!item.contains(QLatin1String("frame")))
        return f;
    const QJsonObject o = r.object(item, "frame");
    const QString sides = r.text(o, "sides");
    for (const QChar c : sides) {
        switch (c.unicode()) {
        case 'l': f.left = true; break;
        case 't': f.top = true; break;
        case 'r': f.right = true; break;
        case 'b': f.bottom = true; break;
        default: r.fail(QStringLiteral("unknown frame side \"%1\"").arg(c));
        }
    }
    f.width = r.number(o, "width", f.width, 0, kMaxRuleMm);
    return f;
}

QJsonObject itemJson(const Item &it)
{
    QJsonObject o;
    o.insert(QStringLiteral("kind"), nameOf(kKinds, it.kind));
    o.insert(QStringLiteral("x"), it.box.x());
    o.insert(QStringLiteral("y"), it.box.y());
    o.insert(QStringLiteral("w"), it.box.width());
    o.insert(QStringLiteral("h"), it.box.height());
    switch (it.kind) {
    case ItemKind::Text:
        o.insert(QStringLiteral("text"), it.text);
        o.insert(QStringLiteral("font"), fontJson(it.font));
        o.insert(QStringLiteral("align"), nameOf(kHAligns, it.align));
        o.insert(QStringLiteral("valign"), nameOf(kVAligns, it.valign));
        if (it.wrap)
            o.insert(QStringLiteral("wrap"), true);
        break;
    case ItemKind::Line:
    case ItemKind::Rect:
        o.insert(QStringLiteral("width"), it.lineWidth);
        break;
    case ItemKind::Picture:
        o.insert(QStringLiteral("source"), nameOf(kSources, it.source));
        if (it.source == PictureSource::File)
            o.insert(QStringLiteral("file"), it.file);
        o.insert(QStringLiteral("keepAspect"), it.keepAspect);
        break;
    }
    if (it.band != 0)
        o.insert(QStringLiteral("band"), it.band);
    if (it.kind == ItemKind::Text || it.kind == ItemKind::Picture) {
        if (it.frame.any()) {
            QJsonObject f;
            f.insert(QStringLiteral("sides"), sidesText(it.frame));
            f.insert(QStringLiteral("width"), it.frame.width);
            o.insert(QStringLiteral("frame"), f);
        }
    }
    return o;
}

Item readItem(Reader &r, const QJsonObject &o)
{
    Item it;
    if (!o.contains(QLatin1String("kind")))
        r.fail(QStringLiteral("item without kind"));
    it.kind = r.choice(o, "kind", kKinds, ItemKind::Text);
    it.band = int(r.number(o, "band", 0, 0, 1000));
    // A line may run leftwards or upwards, so its extent may be negative.
    const double minExtent = it.kind == ItemKind::Line ? -kMaxPageMm : 0;
    it.box = QRectF(r.required(o, "x", -kMaxPageMm, kMaxPageMm), r.required(o, "y", -kMaxPageMm, kMaxPageMm),
                    r.required(o, "w", minExtent, kMaxPageMm), r.required(o, "h", minExtent, kMaxPageMm));
    switch (it.kind) {
    case ItemKind::Text:
        it.text = r.text(o, "text");
        it.font = readFont(r, o);
        it.align = r.choice(o, "align", kHAligns, HAlign::Left);
        it.valign = r.choice(o, "valign", kVAligns, VAlign::Middle);
        it.wrap = r.flag(o, "wrap", false);
        it.frame = readFrame(r, o);
        break;
    case ItemKind::Line:
    case ItemKind::Rect:
        it.lineWidth = r.number(o, "width", it.lineWidth, 0, kMaxRuleMm);
        break;
    case ItemKind::Picture:
        it.source = r.choice(o, "source", kSources, PictureSource::File);
        if (it.source == PictureSource::File)
            it.file = r.text(o, "file");
        it.keepAspect = r.flag(o, "keepAspect", true);
        it.frame = readFrame(r, o);
        break;
    }
    return it;
}

} // namespace

QByteArray TemplateFile::toJson(const ReportTemplate &tpl)
{
    QJsonObject root;
    root.insert(QStringLiteral("format"), kFormatName);
    // A sheet without lists stays readable by a program that knows only the first version.
    root.insert(QStringLiteral("version"), tpl.lists.isEmpty() ? 1 : kTemplateVersion);
    root.insert(QStringLiteral("dataset"), tpl.dataset);

    QJsonObject page;
    page.insert(QStringLiteral("width"), tpl.page.width);
    page.insert(QStringLiteral("height"), tpl.page.height);
    page.insert(QStringLiteral("left"), tpl.page.left);
    page.insert(QStringLiteral("top"), tpl.page.top);
    page.insert(QStringLiteral("right"), tpl.page.right);
    page.insert(QStringLiteral("bottom"), tpl.page.bottom);
    root.insert(QStringLiteral("page"), page);

    QJsonObject band;
    band.insert(QStringLiteral("repeat"), nameOf(kRepeats, tpl.repeat));
    band.insert(QStringLiteral("height"), tpl.bandHeight);
    root.insert(QStringLiteral("band"), band);

    if (!tpl.lists.isEmpty()) {
        QJsonArray lists;
        for (const ListBand &l : tpl.lists) {
            QJsonObject o;
            o.insert(QStringLiteral("dataset"), l.dataset);
            o.insert(QStringLiteral("caption"), l.caption);
            o.insert(QStringLiteral("headingHeight"), l.headingHeight);
            o.insert(QStringLiteral("rowHeight"), l.rowHeight);
            lists.append(o);
        }
        root.insert(QStringLiteral("lists"), lists);
    }

    QJsonArray items;
    for (const Item &it : tpl.items)
        items.append(itemJson(it));
    root.insert(QStringLiteral("items"), items);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

std::optional<ReportTemplate> TemplateFile::fromJson(const QByteArray &json, QString *error)
{
    auto refuse = [error](const QString &why) -> std::optional<ReportTemplate> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return refuse(QStringLiteral("not JSON: %1 at offset %2").arg(parseError.errorString()).arg(parseError.offset));
    if (!doc.isObject())
        return refuse(QStringLiteral("not a template object"));
    const QJsonObject root = doc.object();
    if (root.value(QLatin1String("format")).toString() != kFormatName)
        return refuse(QStringLiteral("not a report template"));
    const QJsonValue version = root.value(QLatin1String("version"));
    if (!version.isDouble() || version.toDouble() < 1 || version.toDouble() > kTemplateVersion
        || version.toDouble() != std::floor(version.toDouble()))
        return refuse(QStringLiteral("unknown template version %1").arg(version.toVariant().toString()));

    Reader r;
    ReportTemplate tpl;
    tpl.dataset = r.text(root, "dataset");
    if (tpl.dataset.trimmed().isEmpty())
        r.fail(QStringLiteral("no data set named"));

    const QJsonObject page = r.object(root, "page");
    tpl.page.width = r.required(page, "width", 10, kMaxPageMm);
    tpl.page.height = r.required(page, "height", 10, kMaxPageMm);
    tpl.page.left = r.number(page, "left", 0, 0, kMaxPageMm);
    tpl.page.top = r.number(page, "top", 0, 0, kMaxPageMm);
    tpl.page.right = r.number(page, "right", 0, 0, kMaxPageMm);
    tpl.page.bottom = r.number(page, "bottom", 0, 0, kMaxPageMm);
    if (r.ok() && (tpl.page.printable().width() <= 0 || tpl.page.printable().height() <= 0))
        r.fail(QStringLiteral("the margins leave no room on the page"));

    const QJsonObject band = r.object(root, "band");
    tpl.repeat = r.choice(band, "repeat", kRepeats, Repeat::Page);
    tpl.bandHeight = r.required(band, "height", 1, kMaxPageMm);

    const QJsonValue lists = root.value(QLatin1String("lists"));
    if (!lists.isUndefined() && version.toDouble() < 2)
        r.fail(QStringLiteral("lists in a template of version 1"));
    if (!lists.isUndefined() && !lists.isArray())
        r.fail(QStringLiteral("\"lists\" is not a list"));
    for (const QJsonValue &v : lists.toArray()) {
        if (!v.isObject()) {
            r.fail(QStringLiteral("a list is not an object"));
            break;
        }
        const QJsonObject o = v.toObject();
        ListBand l;
        l.dataset = r.text(o, "dataset");
        if (l.dataset.trimmed().isEmpty())
            r.fail(QStringLiteral("a list names no data set"));
        l.caption = r.text(o, "caption");
        l.headingHeight = r.number(o, "headingHeight", l.headingHeight, 0, kMaxPageMm);
        l.rowHeight = r.number(o, "rowHeight", l.rowHeight, 1, kMaxPageMm);
        tpl.lists.append(l);
    }

    const QJsonValue items = root.value(QLatin1String("items"));
    if (!items.isArray())
        r.fail(QStringLiteral("\"items\" is not a list"));
    for (const QJsonValue &v : items.toArray()) {
        if (!v.isObject()) {
            r.fail(QStringLiteral("an item is not an object"));
            break;
        }
        tpl.items.append(readItem(r, v.toObject()));
        if (tpl.items.last().band >= tpl.bandCount())
            r.fail(QStringLiteral("an item sits on band %1, which the template does not have").arg(tpl.items.last().band));
    }
    // A list must fit on a page with its heading, or it could never be printed.
    for (const ListBand &l : tpl.lists)
        if (r.ok() && l.headingHeight + l.rowHeight > tpl.page.printable().height())
            r.fail(QStringLiteral("the list \"%1\" does not fit on a page").arg(l.dataset));
    if (!r.ok())
        return refuse(r.error);
    return tpl;
}

std::optional<ReportTemplate> TemplateFile::load(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return std::nullopt;
    }
    return fromJson(f.readAll(), error);
}

static bool writeWhole(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        if (error)
            *error = out.errorString();
        return false;
    }
    return true;
}

bool TemplateFile::save(const ReportTemplate &tpl, const QString &path, QString *error)
{
    if (QFileInfo::exists(path)) {
        QFile previous(path);
        if (!previous.open(QIODevice::ReadOnly)) {
            if (error)
                *error = previous.errorString();
            return false;
        }
        if (!writeWhole(backupPath(path), previous.readAll(), error))
            return false;
    }
    return writeWhole(path, toJson(tpl), error);
}

} // namespace report
