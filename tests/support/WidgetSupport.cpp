/*
 * Drives Qt widgets in tests by building enter and mouse events and delivering them with
 * sendEvent, which runs the handlers synchronously and leaves the window system out. It also takes
 * pictures of widgets and swaps in a message box handler that records each box and answers with a
 * set value.
 */
#include "WidgetSupport.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace qxtest {

const char* LookName(TsuiUIStyle look)
{
    switch (look) {
    // FromThemeFile, and any value outside the listed cases, falls through to "FromThemeFile".
    case Sui::MacOS: return "MacOS";
    case Sui::WinXP: return "WinXP";
    case Sui::DeepBlue: return "DeepBlue";
    case Sui::Protein: return "Protein";
    case Sui::BlueGlass: return "BlueGlass";
    case Sui::FromThemeFile: break;
    }
    return "FromThemeFile";
}

void ShowActive(QWidget* window)
{
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    // The widget side follows the window system's a turn later (a dialog over its owner).
    EXPECT_TRUE(QTest::qWaitFor([window] { return window->isActiveWindow(); }, 5000));
}

TestWindow::TestWindow(QSize size, QColor background)
{
    widget.resize(size);
    // An invalid colour leaves the palette and background untouched.
    if (background.isValid()) {
        QPalette pal = widget.palette();
        pal.setColor(QPalette::Window, background);
        widget.setPalette(pal);
        widget.setAutoFillBackground(true);
    }
}

void Enter(QWidget* widget)
{
    const QPointF at(5, 5);
    // The enter point is local (5, 5), and mapToGlobal gives its position on the screen.
    QEnterEvent enter(at, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &enter);
}

namespace {

void Send(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    const QPointF local(at);
    QMouseEvent event(type, local, widget->mapToGlobal(local), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

}  // namespace

void MouseMove(QWidget* widget, QPoint at, Qt::MouseButtons held)
{
    // No button changes in a move; held gives the buttons down during a drag.
    Send(widget, QEvent::MouseMove, at, Qt::NoButton, held);
}

void MousePress(QWidget* widget, QPoint at)
{
    Send(widget, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
}

void MouseRelease(QWidget* widget, QPoint at)
{
    // After the release no button is held any more.
    Send(widget, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

void Click(QWidget* widget, QPoint at)
{
    MousePress(widget, at);
    MouseRelease(widget, at);
}

// Follows the sequence Qt delivers for a real double-click: press, release, double-click, release.
void DoubleClick(QWidget* widget, QPoint at)
{
    MousePress(widget, at);
    MouseRelease(widget, at);
    Send(widget, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    MouseRelease(widget, at);
}

QImage Render(QWidget* widget)
{
    // Converted to RGB32 so that pixel comparisons see a single format.
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

int UnpaintedPixels(QWidget* widget)
{
    // A colour no control paints with: what still has it was left undrawn.
    const QRgb untouched = qRgb(0x01, 0xFE, 0x03);
    QImage image(widget->size(), QImage::Format_RGB32);
    image.fill(untouched);
    // DrawChildren alone leaves out DrawWindowBackground, so Qt does not fill the background and
    // only painted pixels cover the marker colour.
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == untouched;
    return n;
}

MessageBoxRecorder::MessageBoxRecorder(int answer) : answer(answer)
{
    // The previous handler is kept for the destructor; the lambda captures this, so boxes shown
    // while it is installed need the recorder alive.
    m_previous = platform::SetMessageBoxHandler(
        [this](platform::HWND, const std::string& text, const std::string& caption, platform::UINT type) {
            boxes.push_back(Box{caption, text, type});
            // Reads the member, so a test can change answer after construction.
            return this->answer;
        });
}

MessageBoxRecorder::~MessageBoxRecorder()
{
    // Putting back the previous handler lets recorders nest.
    platform::SetMessageBoxHandler(std::move(m_previous));
}

}  // namespace qxtest
