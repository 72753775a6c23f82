#pragma once

#include <QFrame>
#include <QImage>
#include <QString>

namespace flimbrel {

// Shows a picture shrunk to fit (never enlarged), centred, or a caption when there is none.
class PictureView : public QFrame {
    Q_OBJECT

public:
    explicit PictureView(QWidget* parent = nullptr);

    void setPicture(const QImage& picture);
    void clear();
    // For a picture that was read but cannot be painted.
    void showInvalid();

    // "(None)" when empty, "Invalid image" when the picture could not be painted, else "".
    QString caption() const { return caption_; }
    bool hasPicture() const { return !picture_.isNull(); }
    const QImage& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
    QImage scaled_;  // the picture at the size last painted, so repaints do not rescale
    QString caption_;
};

}  // namespace flimbrel
