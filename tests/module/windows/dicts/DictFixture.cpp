/*
 * Shared setup for the dictionary tests: it opens the demo hospital and builds a separate clerk
 * context for DictEditor dialogs. It also gives the logic a UI whose edit callback records each
 * request and then runs whatever dialog a test has installed. Typing builds such a dialog from
 * column values, and it relies on dialogContext, so SetUp must have run first. Find and Names read
 * the logic's public and extended node trees.
 */
#include "module/windows/dicts/DictFixture.h"

namespace vx::test {

void DictFixture::SetUp() {
    OpenDemoHospital();
    // Returning early leaves dialogContext unset.
    if (IsSkipped())
        return;
    // The dialog gets its own centre, data and UI, apart from those the logic receives in
    // MakeLogic.
    m_dialogCentre = std::make_unique<ScriptedCentre>();
    m_dialogData = TestData();
    m_dialogUi = TestClerkUi();
    dialogContext = std::make_unique<windows::ClerkContext>(*m_dialogData, *m_dialogCentre,
                                                            m_dialogUi, dicts::Caption);
}

// Kind 1 yields "PY:" plus the text and any other kind "WB:", e.g. ("名称", 1) gives "PY:名称", so a
// test can tell which code was asked for.
std::string DictFixture::FakeInputCode(const std::string& text, int kind) {
    return (kind == 1 ? "PY:" : "WB:") + text;
}

dicts::Ui DictFixture::TestUi() {
    dicts::Ui ui;
    ui.edit = [this](const dicts::EditRequest& request, dicts::EditResult& result) {
        requests.push_back(request);
        // Without an installed dialog the request is only recorded, and result stays as the logic
        // passed it.
        if (dialog)
            dialog(request, result);
    };
    ui.busyText = [this](const std::string& text) { busy.push_back(text); };
    ui.inputCode = &FakeInputCode;
    return ui;
}

std::function<void(const dicts::EditRequest&, dicts::EditResult&)>
DictFixture::Typing(std::vector<std::pair<std::string, std::string>> values) {
    // The values are captured by copy, so the returned dialog can run after the caller's vector is
    // gone.
    return [this, values](const dicts::EditRequest& request, dicts::EditResult& result) {
        dicts::DictEditor editor(request, *dialogContext, &FakeInputCode);
        for (const auto& [column, text] : values)
            editor.SetText(column, text);
        EXPECT_TRUE(editor.Confirm());
        result = editor.Result();
    };
}

std::unique_ptr<dicts::DictLogic> DictFixture::MakeLogic() {
    auto scripted = std::make_unique<ScriptedCentre>();
    // A raw pointer to the scripted centre is kept before ownership moves into the logic, so tests
    // can script it; it is valid only while that logic lives.
    centre = scripted.get();
    auto logic = std::make_unique<dicts::DictLogic>(TestClerkUi(), TestUi(), std::move(scripted),
                                                    TestData());
    logic->Open();
    return logic;
}

dicts::DictNode* DictFixture::Find(dicts::DictLogic& logic, const std::string& name) {
    dicts::DictNode* found = nullptr;
    // The public tree is searched before the extended one and the first node with the name wins; a
    // missing name fails the test and returns null.
    for (dicts::DictNode* root : {&logic.PublicRoot(), &logic.ExtendedRoot()})
        root->ForEach([&](dicts::DictNode& node) {
            if (!found && node.name == name)
                found = &node;
        });
    EXPECT_NE(found, nullptr) << name;
    return found;
}

std::vector<std::string> DictFixture::Names(const dicts::DictNode& node) {
    std::vector<std::string> names;
    // Only the direct children are listed, in their order.
    for (const auto& child : node.children)
        names.push_back(child->name);
    return names;
}

} // namespace vx::test
