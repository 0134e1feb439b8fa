#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class RvGlobalSettingWindow;

// Builds the root view of a settings window's run from its start arguments.
class RvMultiSubWindowManager {
public:
    // `arguments` as the run got them: "multi_window", the window id, the creation text. The
    // window's kind and title come from the creation text, the record from its "data". None,
    // with the reason in `error`, when the text is no JSON object or names no kind.
    static std::unique_ptr<RvGlobalSettingWindow> createWindowEntity(const QStringList& arguments,
                                                                     QString* error = nullptr);
};
