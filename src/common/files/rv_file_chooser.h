#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QObject;

// What the user is asked to choose.
struct RvFileRequest {
    enum class Kind { OpenFile, OpenFiles, Folder };
    Kind kind = Kind::OpenFile;
    QString title;
    QStringList extensions;  // e.g. {"bin"}; empty for any file or for a folder
};

// Asks the user for files or a folder and answers later, through `done`, with the chosen paths
// (empty when cancelled). The program installs the native dialog; tests install canned answers.
class RvFileChooser {
public:
    using Done = std::function<void(const QStringList& paths)>;
    virtual ~RvFileChooser() = default;
    virtual void choose(const RvFileRequest& request, Done done) = 0;
    // As choose(), and the request closes, answered as cancelled, once `scope` is destroyed:
    // a choice that can no longer be used is not left on screen. A chooser that cannot close
    // its request answers as choose() does.
    virtual void chooseWithin(QObject* scope, const RvFileRequest& request, Done done) {
        (void)scope;
        choose(request, std::move(done));
    }
};

// The installed chooser. Without one every request is answered as cancelled, with a debug line.
RvFileChooser& fileChooser();
// Installs a chooser (nullptr: back to none) and returns the previous one.
std::unique_ptr<RvFileChooser> setFileChooser(std::unique_ptr<RvFileChooser> chooser);
