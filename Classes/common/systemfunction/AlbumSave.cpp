// Saving a picture into the photo album: the host's album folder (on the desktop the user's
// pictures folder, "Splashmoor/"), one JPEG per save named by the save time, and the gallery
// told about it.
#include <string>

#include "common/FileUtility.h"
#include "common/systemfunction/HostServices.h"
#include "common/systemfunction/STSystemFunction.h"
#include "engine.h"

void STSystemFunction::saveToAlbum(engine::Image* image, const std::function<void(bool)>& callback,
                                   const std::string& folderName) {
    bool saved = false;
    std::string file;
    if (!image || image->isEmpty()) {
        engine::log("album: there is no picture to save");
    } else {
        const std::string folder = HostServices::current().getAlbumPath(folderName);
        if (!FileUtility::createDirectory(folder)) {
            engine::log("album: cannot make the folder \"%s\"", folder.c_str());
        } else {
            file = folder + "/" + std::to_string(FileUtility::currentTimeMillis()) + ".jpg";
            saved = image->saveToFile(file, false);  // JPEG keeps no alpha
        }
    }
    if (callback) callback(saved);
    // Only a picture that exists is worth showing in the gallery.
    if (saved) refreshDCIM(file);
}
