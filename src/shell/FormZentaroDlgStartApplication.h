#pragma once

// The splash: a borderless window in the middle of the screen, 586 x 376 pixels, filled by the
// product's picture. The main window shows it while it is being created and frees it at the
// end of its creation. It has no behaviour of its own.

#include <QWidget>

class TfrmZentaroDlgStartApplication : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmZentaroDlgStartApplication(QWidget* owner = nullptr);
    ~TfrmZentaroDlgStartApplication() override;

    // The product's picture at the splash's size.
    static QPixmap ProductPicture(const QSize& size);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
};
