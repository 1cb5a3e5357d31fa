#pragma once
// The tool bars of the module's windows: named, showing their commands as text.
class QToolBar;
class QWidget;

namespace vx::windows {

/// A tool bar `name` (its object name) titled `title`, or `name` when no title is given.
QToolBar* MakeToolBar(QWidget* parent, const char* name, const char* title = nullptr);

} // namespace vx::windows
