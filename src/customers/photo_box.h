#pragma once
// The photo box of the customer editor: shows a picture at its own size, centred, or
// stretched to the box (a double-click switches); its pop-up menu carries the editor's
// photo commands.

#include <QImage>
#include <QWidget>

class QMenu;

namespace customers {

class PhotoBox : public QWidget {
    Q_OBJECT
public:
    explicit PhotoBox(QWidget *parent = nullptr);

    // Shows the photo file at path, decoded to fit the box (or the size given); an empty
    // path, a missing file or one that is no picture empties the box.
    void showFile(const QString &path, const QSize &fit = {});
    void clear();
    const QImage &image() const { return m_image; }
    QString file() const { return m_file; }
    bool isEmpty() const { return m_image.isNull(); }

    bool stretched() const { return m_stretch; }
    void setStretched(bool on);

    // The pop-up menu; the editor adds its commands.
    QMenu *menu() const { return m_menu; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QImage m_image;
    QString m_file;
    bool m_stretch = false;
    QMenu *m_menu;
};

// Where a picture of this size is drawn in a box: centred at its own size, or as large as
// the box allows with its proportions kept.
QRect photoPlace(const QSize &picture, const QRect &box, bool stretch);

} // namespace customers
