#include "windows/common/ToolBars.h"

#include <QToolBar>

namespace vx::windows {

QToolBar* MakeToolBar(QWidget* parent, const char* name, const char* title) {
    auto* bar = new QToolBar(QString::fromUtf8(title ? title : name), parent);
    bar->setObjectName(name);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return bar;
}

} // namespace vx::windows
