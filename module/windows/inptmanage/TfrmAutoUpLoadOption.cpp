/*
 * Qt dialog for the automatic upload settings. It offers three exclusive ways (daily at a set
 * time, periodic by interval, manual), the uploading workstation's address and the pre-checkout
 * switch. SetSettings keeps the given settings and spreads them over the boxes through ValuesOf.
 * Values reads the boxes back, and Settings lays them over the kept settings with ApplyValues.
 * Changing the way re-runs UpdateEnabling, which asks EnablingOf which boxes apply. OK passes
 * through ValidateOK, which may fill an empty address with the workstation's own after a Yes/No
 * question.
 */
#include "windows/inptmanage/TfrmAutoUpLoadOption.h"

#include "frame/ActionGuard.h"
#include "frame/msgbox/TMsgBoxEx.h"
#include "hostapi/Records.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

using namespace vx::inptmanage;

namespace {

QLabel* Note(const char* text, QWidget* parent) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    // Word wrap lets the long explanatory notes break across lines inside their grid cell.
    label->setWordWrap(true);
    return label;
}

QGroupBox* Group(const char* title, QWidget* parent) {
    auto* group = new QGroupBox(QString::fromUtf8(title), parent);
    return group;
}

} // namespace

TfrmAutoUpLoadOption::TfrmAutoUpLoadOption(std::string workstationAddress, Question ask,
                                           QWidget* parent)
    : TDForm(parent), m_workstationAddress(std::move(workstationAddress)), m_ask(std::move(ask)) {
    setObjectName(QStringLiteral("frmAutoUpLoadOption"));
    setWindowTitle(QString::fromUtf8(Caption));
    // Without an injected question, the dialog asks through a Yes/No message box it owns. Passing
    // one lets the question be answered without a box.
    if (!m_ask)
        m_ask = [this](const std::string& text, const std::string& title) {
            return vx::ShowMsgBoxOwned(this, text, {}, title, {},
                                       vx::hostapi::MsgStyle::Question |
                                           vx::hostapi::MsgStyle::YesNo) ==
                   vx::hostapi::MsgResult::Yes;
        };

    auto* body = new QVBoxLayout(Body());
    m_pages = new QTabWidget(Body());
    m_pages->setObjectName(QStringLiteral("pcOption"));
    body->addWidget(m_pages);
    auto* page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("tsInptFeeUpLoad"));
    m_pages->addTab(page, QString::fromUtf8("住院费用上传设置"));
    auto* column = new QVBoxLayout(page);

    QGroupBox* first = Group("方式一", page);
    auto* firstGrid = new QGridLayout(first);
    m_daily = new QRadioButton(QString::fromUtf8("在每天设定的时刻上传病人费用明细，每天只传一次"),
                               first);
    m_daily->setObjectName(QStringLiteral("rbDaily"));
    m_uploadTime = new QTimeEdit(first);
    m_uploadTime->setObjectName(QStringLiteral("edtUploadTime"));
    m_uploadTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    firstGrid->addWidget(m_daily, 0, 0, 1, 2);
    firstGrid->addWidget(new QLabel(QString::fromUtf8("上传时间"), first), 1, 0);
    firstGrid->addWidget(m_uploadTime, 1, 1);
    column->addWidget(first);

    QGroupBox* second = Group("方式二", page);
    auto* secondGrid = new QGridLayout(second);
    m_periodic = new QRadioButton(
        QString::fromUtf8("按您设置的间隔时间周期性上传，建议设置15分钟以上"), second);
    m_periodic->setObjectName(QStringLiteral("rbPeriodic"));
    m_interval = new QLineEdit(second);
    m_interval->setObjectName(QStringLiteral("edtInterval"));
    m_unit = new QComboBox(second);
    m_unit->setObjectName(QStringLiteral("cbIntervalUnit"));
    m_unit->addItems({QString::fromUtf8("分钟"), QString::fromUtf8("秒")});
    secondGrid->addWidget(m_periodic, 0, 0, 1, 3);
    secondGrid->addWidget(new QLabel(QString::fromUtf8("间隔时间"), second), 1, 0);
    secondGrid->addWidget(m_interval, 1, 1);
    secondGrid->addWidget(m_unit, 1, 2);
    column->addWidget(second);

    QGroupBox* third = Group("方式三", page);
    auto* thirdColumn = new QVBoxLayout(third);
    m_manual = new QRadioButton(QString::fromUtf8("手动上传(使用社保病人住院公共管理模块)"), third);
    m_manual->setObjectName(QStringLiteral("rbManual"));
    thirdColumn->addWidget(m_manual);
    column->addWidget(third);

    auto* hostGrid = new QGridLayout();
    m_hostIp = new QLineEdit(page);
    m_hostIp->setObjectName(QStringLiteral("edtHostIP"));
    hostGrid->addWidget(new QLabel(QString::fromUtf8("IP地址"), page), 0, 0);
    hostGrid->addWidget(m_hostIp, 0, 1);
    hostGrid->addWidget(
        Note("配置进行自动上传的机器IP，避免多台机器同时上传。如果目标机器有双网卡或双IP，设置机器"
             "的某个IP不起作用，请尝试配置成机器的另外一个IP。",
             page),
        1, 1);
    column->addLayout(hostGrid);
    m_preCheckout = new QCheckBox(QString::fromUtf8("自动预算"), page);
    m_preCheckout->setObjectName(QStringLiteral("chkAutoPreCheckout"));
    column->addWidget(m_preCheckout);
    column->addWidget(Note(
        "费用上传后自动进行联网住院预算，用以获取病人当前已发生费用的社保记账金额，进而社保病人"
        "不用全额交纳住院预交款。",
        page));
    column->addStretch(1);

    // The three ways stand in separate frames, so they are made one choice here.
    auto* methods = new QButtonGroup(this);
    // Each toggle, on and off alike, re-runs UpdateEnabling. One click between ways triggers it
    // twice, and the boxes end up following the final choice.
    for (QRadioButton* button : {m_daily, m_periodic, m_manual}) {
        methods->addButton(button);
        ConnectGuarded(button, &QRadioButton::toggled, this, [this] { UpdateEnabling(); });
    }
    // Starts from default settings, so the boxes hold values and one way is checked before any
    // caller's SetSettings.
    SetSettings(TInptAutoUpLoadInfoSet());
}

int TfrmAutoUpLoadOption::Method() const {
    if (m_daily->isChecked())
        return DailyUpload;
    if (m_periodic->isChecked())
        return PeriodicUpload;
    // Manual is the fallback whenever neither of the other buttons is checked.
    return ManualUpload;
}

void TfrmAutoUpLoadOption::UpdateEnabling() {
    const OptionEnabling enabling = EnablingOf(Method());
    m_uploadTime->setEnabled(enabling.uploadTime);
    m_interval->setEnabled(enabling.interval);
    m_unit->setEnabled(enabling.interval);
    m_hostIp->setEnabled(enabling.hostIp);
    // The pre-checkout check box follows the address box's enabling rather than a flag of its own.
    m_preCheckout->setEnabled(enabling.hostIp);
}

void TfrmAutoUpLoadOption::SetSettings(const TInptAutoUpLoadInfoSet& settings) {
    // Kept so Settings applies the boxes' values onto these settings rather than onto defaults.
    m_settings = settings;
    const OptionValues values = ValuesOf(settings);
    const vx::DateTime& time = values.uploadTime;
    m_uploadTime->setTime(QTime(time.Hour(), time.Minute(), time.Second()));
    m_interval->setText(QString::fromStdString(values.interval));
    // Only unit 1 selects the second entry (seconds). Every other unit shows minutes.
    m_unit->setCurrentIndex(values.unit == 1 ? 1 : 0);
    m_hostIp->setText(QString::fromStdString(values.hostIp));
    m_preCheckout->setChecked(values.preCheckout);
    // Any method other than daily or periodic checks the manual button.
    QRadioButton* chosen = values.method == DailyUpload      ? m_daily
                           : values.method == PeriodicUpload ? m_periodic
                                                             : m_manual;
    // The button group unchecks the others. UpdateEnabling is still called because checking a
    // button that is already checked emits no toggle.
    chosen->setChecked(true);
    UpdateEnabling();
}

OptionValues TfrmAutoUpLoadOption::Values() const {
    OptionValues values;
    values.method = Method();
    const QTime time = m_uploadTime->time();
    // The time goes through its HH:mm:ss text to ParseTimeOfDay, and DefaultUploadTime replaces it
    // if parsing fails, so Values always carries a time.
    values.uploadTime = ParseTimeOfDay(time.toString(QStringLiteral("HH:mm:ss")).toStdString())
                            .value_or(DefaultUploadTime());
    values.interval = m_interval->text().toStdString();
    // Index 1 (seconds) maps to unit 1 and anything else to 0, mirroring SetSettings.
    values.unit = m_unit->currentIndex() == 1 ? 1 : 0;
    values.hostIp = m_hostIp->text().toStdString();
    values.preCheckout = m_preCheckout->isChecked();
    return values;
}

TInptAutoUpLoadInfoSet TfrmAutoUpLoadOption::Settings() const {
    return ApplyValues(Values(), m_settings);
}

bool TfrmAutoUpLoadOption::ValidateOK() {
    // When NeedsHostIp holds for the current values, the clerk is asked. No keeps the dialog open
    // with focus on the address. Yes fills in this workstation's address and accepts.
    if (!NeedsHostIp(Values()))
        return true;
    if (!m_ask(EmptyHostIpQuestion, Caption)) {
        m_hostIp->setFocus();
        return false;
    }
    m_hostIp->setText(QString::fromStdString(m_workstationAddress));
    return true;
}

bool TfrmAutoUpLoadOption::Edit(TInptAutoUpLoadInfoSet& settings,
                                const std::string& workstationAddress) {
    TfrmAutoUpLoadOption dialog(workstationAddress);
    dialog.EnsureConstructed();
    dialog.SetSettings(settings);
    // Any result other than Ok leaves settings untouched.
    if (dialog.exec() != vx::hostapi::MsgResult::Ok)
        return false;
    settings = dialog.Settings();
    return true;
}
