#include "platform/open_file.h"

#include <QFileDialog>
#include <QFileInfo>

#include "platform/save_file.h"

namespace alpharange::platform {
namespace {

OpenFileChooser& Chooser() {
    static OpenFileChooser chooser;
    return chooser;
}

}  // namespace

QString ChooseOpenFile(QWidget* parent, const QString& caption, const QString& filter) {
    QString path;
    if (Chooser()) {
        path = Chooser()(caption);
    } else {
        QFileDialog dialog(parent, caption, SaveFolder(), filter);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().front();
    }
    if (!path.isEmpty()) SetSaveFolder(QFileInfo(path).absolutePath());
    return path;
}

void SetOpenFileChooser(OpenFileChooser chooser) { Chooser() = std::move(chooser); }

}  // namespace alpharange::platform
