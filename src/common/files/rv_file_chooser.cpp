/*
 * Keeps a single installed chooser in a function-local static and hands out either it or a shared
 * fallback that logs and answers every request with an empty list.
 */
#include "common/files/rv_file_chooser.h"

#include <QDebug>

namespace {

class NoFileChooser : public RvFileChooser {
public:
    void choose(const RvFileRequest& request, Done done) override {
        qDebug().noquote() << "no file chooser installed for:" << request.title;
        if (done) done({});
    }
};

std::unique_ptr<RvFileChooser>& installed() {
    static std::unique_ptr<RvFileChooser> chooser;
    return chooser;
}

}  // namespace

RvFileChooser& fileChooser() {
    static NoFileChooser none;
    return installed() ? *installed() : none;
}

std::unique_ptr<RvFileChooser> setFileChooser(std::unique_ptr<RvFileChooser> chooser) {
    // The swap leaves the old chooser in the argument, so returning it passes ownership to the
    // caller.
    std::swap(installed(), chooser);
    return chooser;
}
