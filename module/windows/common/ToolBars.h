#pragma once
// The tool bars of the module's windows: named, showing their commands as text.
#include <functional>

class QToolBar;
class QWidget;

namespace vx::windows {

/// A tool bar `name` (its object name) titled `title`, or `name` when no title is given.
QToolBar* MakeToolBar(QWidget* parent, const char* name, const char* title = nullptr);
/// The bar's last command "关闭(&C)" (btn_Close), running `close` inside the window's guard.
void AddCloseAction(QToolBar& bar, QWidget& window, std::function<void()> close);

} // namespace vx::windows
