#pragma once
// The picture filling the main window: a built-in picture, or ./system.jpg when present.

#include <QPixmap>
#include <QWidget>

namespace app {

class PictureArea : public QWidget {
    Q_OBJECT
public:
    explicit PictureArea(QWidget *parent = nullptr);
    // Loads a picture file in place of the built-in one; false (built-in kept) if unreadable.
    bool loadFile(const QString &path);
    const QPixmap &picture() const { return m_picture; }
    bool isBuiltIn() const { return m_builtIn; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static QPixmap builtInPicture();
    QPixmap m_picture;
    bool m_builtIn = true;
};

} // namespace app
