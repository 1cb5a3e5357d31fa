/*
 * Creates the module's tool bars with text-only buttons and adds the shared close command, whose
 * action is parented to the window and wired through ConnectAction.
 */
#include "windows/common/ToolBars.h"

#include "frame/ActionGuard.h"

#include <QAction>
#include <QToolBar>

namespace vx::windows {

QToolBar* MakeToolBar(QWidget* parent, const char* name, const char* title) {
    auto* bar = new QToolBar(QString::fromUtf8(title ? title : name), parent);
    bar->setObjectName(name);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return bar;
}

void AddCloseAction(QToolBar& bar, QWidget& window, std::function<void()> close) {
    // The action is owned by the window rather than by the bar, and its object name identifies it.
    auto* action = new QAction(QString::fromUtf8("关闭(&C)"), &window);
    action->setObjectName("btn_Close");
    bar.addAction(action);
    ConnectAction(action, &window, std::move(close));
}

} // namespace vx::windows
