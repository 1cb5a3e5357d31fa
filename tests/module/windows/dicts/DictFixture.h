#pragma once
// The base dictionary window's logic over the small demo hospital on either backend, with a
// scripted centre, the clerk's answers recorded and the dialogs answered by the test.
#include "module/windows/WindowFixture.h"

#include "windows/dicts/DictLogic.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vx::test {

class DictFixture : public WindowFixture {
protected:
    void SetUp() override;

    /// The logic with a scripted centre (kept in `centre`), TestData() and the dialogs answered
    /// by `dialog` (unset: nothing saved), opened.
    std::unique_ptr<dicts::DictLogic> MakeLogic();
    dicts::Ui TestUi();
    /// A dialog answer that types `values` (column, text) into a real editor and confirms it.
    std::function<void(const dicts::EditRequest&, dicts::EditResult&)>
    Typing(std::vector<std::pair<std::string, std::string>> values);

    /// The first node of that name below both roots; fails the test when there is none.
    static dicts::DictNode* Find(dicts::DictLogic& logic, const std::string& name);
    /// The children's names, in order.
    static std::vector<std::string> Names(const dicts::DictNode& node);
    /// Input codes that show what they were made from.
    static std::string FakeInputCode(const std::string& text, int kind);

    ScriptedCentre* centre = nullptr; ///< owned by the logic made last
    std::vector<dicts::EditRequest> requests;
    std::function<void(const dicts::EditRequest&, dicts::EditResult&)> dialog;
    std::vector<std::string> busy;
    std::unique_ptr<windows::ClerkContext> dialogContext;

private:
    std::unique_ptr<windows::InsuranceCentre> m_dialogCentre;
    std::unique_ptr<data::DataPort> m_dialogData;
    windows::ClerkUi m_dialogUi;
};

} // namespace vx::test
