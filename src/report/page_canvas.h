#pragma once
// The page of the designer drawn to scale: margins, the band, the items as they will print
// (placeholders shown as typed), the selected item with its handles. Items are picked and
// dragged with the mouse, resized by their handles, moved by the arrow keys (Ctrl: finer,
// Shift: resize) and removed with Delete; a field dropped from the field list becomes a text
// item where it lands.

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QStringList>
#include <QWidget>

namespace report {

class DesignerDocument;
struct Item;

inline constexpr const char *kFieldMimeType = "application/x-rotaf-report-field";

class PageCanvas : public QWidget {
    Q_OBJECT
public:
    // pictureFolders: where pictures named by a relative name are looked up, in order.
    PageCanvas(DesignerDocument *doc, const QStringList &pictureFolders, QWidget *parent = nullptr);

    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    double pxPerMm() const;
    // Canvas pixels of a point on the page (mm from the page's top-left corner) and back.
    QPointF toPixels(const QPointF &pageMm) const;
    QPointF toPageMm(const QPointF &px) const;
    // An item's box on the page, in canvas pixels.
    QRectF itemRect(int index) const;
    // mm from the page corner to a band's top-left: the main band at the printable area's
    // corner, a template's list bands stacked below it, each a little apart.
    QPointF bandOrigin(int band = 0) const;
    // The band under a point of the page (mm): where a dropped field goes.
    int bandAt(const QPointF &pageMm) const;

    // Grid the mouse snaps to, mm.
    static constexpr double kGridMm = 0.5;
    static constexpr double kArrowStepMm = 0.5;
    static constexpr double kFineStepMm = 0.1;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dropEvent(QDropEvent *e) override;

private:
    enum Handle { None = -1, TopLeft, Top, TopRight, Right, BottomRight, Bottom, BottomLeft, Left, Move };
    int itemAt(const QPointF &px) const;
    QVector<QPair<Handle, QPointF>> handlePoints(int index) const;
    Handle handleAt(const QPointF &px) const;
    QImage pictureFor(const Item &item) const;
    void updateSize();

    DesignerDocument *m_doc;
    QStringList m_pictureFolders;
    double m_zoom = 1.0;
    Handle m_drag = None;
    QPointF m_pressMm;
    QRectF m_pressBox;
    mutable QHash<QString, QImage> m_pictures;
};

} // namespace report
