#ifndef TESTS_TEMPFOLDER_H
#define TESTS_TEMPFOLDER_H

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

// A fresh folder under the system's temporary directory, removed with everything in it when the
// object goes. `enter` makes it the working directory until the object goes, for code that reads
// its files from the working directory.
class TempFolder {
  public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "agent-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!previous.empty()) std::filesystem::current_path(previous, ignored);
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    bool valid() const { return !path.empty(); }

    // Copies a file shipped in the project's config folder into this folder.
    bool copyConfig(const std::string& name) const {
        std::error_code failed;
        std::filesystem::copy_file(std::string(CONFIG_DIR) + "/" + name, path + "/" + name,
                                   std::filesystem::copy_options::overwrite_existing, failed);
        return !failed;
    }

    // Writes `text` to the named file in the folder and returns its full path.
    std::string write(const std::string& name, const std::string& text) const {
        std::string file = path + "/" + name;
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

    void enter() {
        if (previous.empty()) previous = std::filesystem::current_path().string();
        std::filesystem::current_path(path);
    }

    std::string path;

  private:
    std::string previous;
};

#endif
