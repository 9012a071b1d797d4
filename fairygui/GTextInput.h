// The editable text object: a text field whose display node is the input node
// (FUIInput). It keeps the object's UTF-8 text in step with the node, reads
// the input settings from package data, raises TextChanged and Submit, and
// keeps the chat history that Up and Down browse.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/UIEditBoxDelegate.h"
#include "fairygui/GTextField.h"

namespace fairygui {

class FUIInput;

class GTextInput : public GTextField, public cocos2d::ui::EditBoxDelegate {
public:
    static GTextInput* create();
    GTextInput();
    ~GTextInput() override;

    // ----- published operations -----
    void setPrompt(const std::string& value);
    void setPassword(bool value);
    // 2 makes the input take digits only; other values do nothing.
    void setKeyboardType(int value);
    void setMaxLength(int value);
    // Kept for scripts; restricting characters by pattern is not done.
    void setRestrict(const std::string& value);
    void setEnabled(bool value);
    void SetMaxChatHistory(int value);
    void AddChatHistory(const std::string& text);
    FUIInput* GetInput() const { return _input; }
    void CreateSlider(const std::string& bar, const std::string& ball, const std::string& ballPressed, float offsetX,
                      float offsetY);

    int32_t getMaxChatHistory() const { return _maxChatHistory; }
    int32_t getChatHistoryIndex() const { return _chatHistoryIndex; }
    const std::vector<std::string>& getChatHistory() const { return _chatHistory; }

    // ----- text field -----
    bool isSingleLine() const override;
    // Makes the input single-line whatever the argument: there is no way back.
    void setSingleLine(bool value) override;
    TextFormat* getTextFormat() override;
    void applyTextFormat() override;
    void updateDisplayText() override;
    void loadSetup(ByteBuffer* buffer, int entryStart) override;

    // ----- edit-box delegate -----
    void editBoxTextChanged(cocos2d::ui::EditBox* editBox, const std::string& text) override;
    void editBoxReturn(cocos2d::ui::EditBox* editBox) override;
    void editBoxEditingDidEndWithAction(cocos2d::ui::EditBox* editBox, EditBoxEndAction action) override;
    void editBoxHistory(bool older) override;

protected:
    void handleInit() override;
    void onSizeUpdated() override;

private:
    void addChatHistory(const std::string& text);

    FUIInput* _input = nullptr;
    int32_t _maxChatHistory = 0;
    int32_t _chatHistoryIndex = 0;
    std::vector<std::string> _chatHistory;
};

}  // namespace fairygui
