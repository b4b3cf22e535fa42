/*
 * Every member returns at once: NewProject and SaveProjectAs report false, ConfirmSaveChanges
 * reports true, CaptionFor returns the name unchanged, and the rest do nothing.
 */
#include "TProjectFolder.h"

bool TProjectFolder::NewProject(const QString&, qint32) {
    return false;
}
void TProjectFolder::OpenProject(const QString&) {}
void TProjectFolder::SaveProject() {}
bool TProjectFolder::SaveProjectAs(const QString&) {
    return false;
}
bool TProjectFolder::ConfirmSaveChanges() {
    return true;
}
void TProjectFolder::RevertProjectFolder() {}
void TProjectFolder::ClearAll() {}
void TProjectFolder::CreateProjectFolders() {}
QString TProjectFolder::CaptionFor(const QString& ProjectName) {
    return ProjectName;
}
