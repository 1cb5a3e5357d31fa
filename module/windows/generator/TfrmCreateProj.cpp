/*
 * Builds the driver project generator dialog: a base page, one tick list per unit group, and two
 * editable templates, all backed by CreateProjLogic's request. Generate first copies the widgets
 * into the request with TakeInput, then lets the logic validate and write. The logic reports
 * through DialogUi, whose focus answer finds a control by object name, so the folder edit's name
 * must match CreateProjLogic::FolderControl.
 */
#include "windows/generator/TfrmCreateProj.h"

#include "frame/ActionGuard.h"
#include "frame/TVxApplication.h"
#include "frame/msgbox/TMsgBoxEx.h"
#include "hostapi/Records.h"
#include "windows/common/QtText.h"
#include "windows/common/ToolBars.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace vx {

namespace {

using windows::Q;

// Without a bound host application the folder is empty.
std::string HostProgramFolder() {
    TVxApplication* bridge = AppBridgePtr();
    return bridge && bridge->HostBound() ? bridge->GetPathInfo().BinPath : std::string();
}

QLineEdit* ReadOnlyLine(QWidget* parent, const char* name, const std::string& text) {
    auto* edit = new QLineEdit(Q(text), parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    return edit;
}

} // namespace

TfrmCreateProj::TfrmCreateProj(QWidget* parent, const driverproject::Institution& institution,
                               std::string packageDir)
    : TVxForm(parent) {
    setWindowTitle(Q(CreateProjLogic::Caption));
    // An empty packageDir falls back to the host's program folder. The logic is created before the
    // pages because they read its institution and templates.
    m_logic = std::make_unique<CreateProjLogic>(
        institution, packageDir.empty() ? HostProgramFolder() : std::move(packageDir), DialogUi());
    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(0, 0, 0, 0);
    QToolBar* bar = windows::MakeToolBar(this, "ToolBar1");
    m_generate = new QAction(Q("生成源码"), this);
    m_generate->setObjectName("act_Create");
    bar->addAction(m_generate);
    ConnectAction(m_generate, this, [this] { Generate(); });
    layout->addWidget(bar);

    m_pages = new QTabWidget(Body());
    m_pages->setObjectName("PageControl1");
    m_pages->addTab(BuildBasePage(), Q("基础配置"));
    m_pages->addTab(BuildUnitsPage(), Q("引用单元"));
    // The template pages start from the request's templates. TakeInput copies any edits back
    // before each generation.
    memMain = BuildTemplatePage("memMain", m_logic->Request().mainTemplate);
    m_pages->addTab(memMain, Q("uMain.h"));
    memProject = BuildTemplatePage("memProject", m_logic->Request().projectTemplate);
    m_pages->addTab(memProject, Q("CMakePresets.json"));
    layout->addWidget(m_pages, 1);
    resize(720, 560);
}

TfrmCreateProj::~TfrmCreateProj() = default;

QWidget* TfrmCreateProj::BuildBasePage() {
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    form->setContentsMargins(16, 12, 16, 8);
    const driverproject::Institution& institution = m_logic->Institution();
    form->addRow(Q("机构ID"), ReadOnlyLine(page, "edtIAA01", std::to_string(institution.id)));
    form->addRow(Q("工程名称"),
                 ReadOnlyLine(page, "edtProject", driverproject::ProjectName(institution.code)));
    form->addRow(Q("机构名称"), ReadOnlyLine(page, "edtIAA03", institution.name));
    auto* folderRow = new QHBoxLayout();
    edtFolder = new QLineEdit(page);
    // This object name is what the logic's focus request looks for when the folder is missing.
    edtFolder->setObjectName(CreateProjLogic::FolderControl);
    auto* browse = new QPushButton(Q("..."), page);
    browse->setObjectName("btnFolder");
    browse->setFixedWidth(32);
    ConnectButton(browse, this, [this] { BrowseFolder(); });
    folderRow->addWidget(edtFolder, 1);
    folderRow->addWidget(browse);
    form->addRow(Q("源码目录"), folderRow);
    // Kept for the developers who know it from the old dialog; the project is the same either way.
    auto* options = new QGroupBox(Q("选项参数"), page);
    options->setObjectName("grpOptions");
    auto* optionsLayout = new QVBoxLayout(options);
    chkMiddleDb = new QCheckBox(Q("中间数据库模式"), options);
    chkMiddleDb->setObjectName("chkMiddleDb");
    optionsLayout->addWidget(chkMiddleDb);
    form->addRow(options);
    return page;
}

QWidget* TfrmCreateProj::BuildUnitsPage() {
    auto* page = new QWidget(this);
    auto* layout = new QHBoxLayout(page);
    int index = 0;
    for (const driverproject::UnitGroup& group : driverproject::UnitGroups()) {
        auto* box = new QGroupBox(Q(group.caption), page);
        auto* boxLayout = new QVBoxLayout(box);
        auto* list = new QListWidget(box);
        // The lists are named lstUnits1, lstUnits2 and so on, in group order, matching their index
        // in m_unitLists, which is what Units() uses.
        list->setObjectName(QString("lstUnits%1").arg(++index));
        for (const std::string& unit : group.units) {
            auto* item = new QListWidgetItem(Q(unit), list);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
        }
        boxLayout->addWidget(list);
        layout->addWidget(box);
        m_unitLists.push_back(list);
    }
    return page;
}

QPlainTextEdit* TfrmCreateProj::BuildTemplatePage(const char* name, const std::string& text) {
    auto* edit = new QPlainTextEdit(this);
    edit->setObjectName(name);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    edit->setPlainText(Q(text));
    return edit;
}

QListWidget& TfrmCreateProj::Units(int index) {
    // at() throws std::out_of_range for an index outside the groups.
    return *m_unitLists.at(static_cast<std::size_t>(index));
}

windows::ClerkUi TfrmCreateProj::DialogUi() {
    windows::ClerkUi ui;
    ui.inform = [this](const std::string& text, const std::string& title) {
        ShowMsgBoxOwned(this, text, {}, title, {}, hostapi::MsgStyle::Information);
    };
    ui.focus = [this](const std::string& control) {
        // The page switches to index 0 because the folder edit lives on the base page. A name with
        // no matching child is ignored.
        if (auto* widget = findChild<QWidget*>(Q(control))) {
            m_pages->setCurrentIndex(0);
            widget->setFocus();
        }
    };
    return ui;
}

// The dialog's own answers are kept for any callback the given ui leaves unset.
void TfrmCreateProj::SetUi(windows::ClerkUi ui) {
    windows::ClerkUi merged = DialogUi();
    if (ui.inform)
        merged.inform = std::move(ui.inform);
    if (ui.focus)
        merged.focus = std::move(ui.focus);
    m_logic->SetUi(std::move(merged));
}

void TfrmCreateProj::BrowseFolder() {
    std::optional<std::string> chosen;
    // When askFolder is set it replaces the folder dialog. In both cases, no choice leaves the
    // current text unchanged.
    if (askFolder) {
        chosen = askFolder();
    } else {
        const QString folder =
            QFileDialog::getExistingDirectory(this, Q("请选择医保接口文件夹: "), edtFolder->text());
        if (!folder.isEmpty())
            chosen = folder.toStdString();
    }
    if (chosen)
        edtFolder->setText(Q(*chosen));
}

void TfrmCreateProj::TakeInput() {
    driverproject::ProjectRequest& request = m_logic->Request();
    request.folder = edtFolder->text().trimmed().toStdString();
    // The units are rebuilt from the ticks in list order, replacing the full list the logic
    // started with.
    request.units.clear();
    for (QListWidget* list : m_unitLists)
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->checkState() == Qt::Checked)
                request.units.push_back(list->item(i)->text().toStdString());
    request.mainTemplate = memMain->toPlainText().toStdString();
    request.projectTemplate = memProject->toPlainText().toStdString();
}

void TfrmCreateProj::Generate() {
    // The request is refreshed before every generation, so the logic always checks and writes what
    // the dialog currently shows.
    TakeInput();
    m_logic->Generate();
}

} // namespace vx
