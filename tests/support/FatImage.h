// A small FAT file system made and mounted for a test: by the kernel where
// it can (root, a kernel with vfat), else through FUSE (fusefat). Where
// neither works, Mounted() is false and Why() says what was missing.
#pragma once

#include "TempDir.h"

#include <cstdlib>
#include <string>

class FatImage {
public:
    FatImage() {
        std::filesystem::create_directory(dir.Path("mnt"));
        const std::string image = Quoted(dir.Path("fat.img")), mnt = Quoted(dir.Path("mnt"));
        if (Run("truncate -s 8M " + image + " && mkfs.vfat " + image) != 0) {
            why = "mkfs.vfat (dosfstools) is missing";
            return;
        }
        if (Run("mount -o loop -t vfat " + image + " " + mnt) == 0) {
            unmount = "umount " + mnt;
        } else if (Run("fusefat -o rw+ " + image + " " + mnt) == 0) {
            unmount = "fusermount -u " + mnt;
        } else {
            why = "neither a vfat loop mount nor fusefat works here";
        }
    }
    ~FatImage() {
        if (!unmount.empty()) Run(unmount);
    }
    FatImage(const FatImage&) = delete;
    FatImage& operator=(const FatImage&) = delete;

    bool Mounted() const { return !unmount.empty(); }
    const std::string& Why() const { return why; }
    // The mounted file system's root, with a trailing "/".
    std::string Folder() const { return dir.Path("mnt").string() + "/"; }

private:
    static std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }
    static int Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

    TempDir dir;
    std::string unmount;
    std::string why;
};
