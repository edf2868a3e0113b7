#pragma once
// frmStart: the splash window shown when the program starts. Its first timer hides the picture
// frame and starts the second; the second shows the main window and closes the splash.
#include <QWidget>
#include <functional>

class QFrame;
class QTimer;

namespace payments {

class StartWindow : public QWidget {
    Q_OBJECT
public:
    // showMain is called when the second timer fires, before the splash closes.
    explicit StartWindow(std::function<void()> showMain, QWidget* parent = nullptr);

    QFrame* pictureFrame() const { return frame_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Timer1_Timer();
    void Timer2_Timer();

    std::function<void()> showMain_;
    QFrame* frame_;
    QTimer* timer1_;
    QTimer* timer2_;
};

}  // namespace payments
