// A guess at the files a merge run will insert next. The run inserts the
// documents of one folder in the order of the user's locale, and says
// nothing of it ahead: so the folder's documents are listed in the
// locale's collation order, and those after the one just asked for are
// expected next. A wrong guess only costs work done in vain.
#pragma once

#include "SysUtils.h"

#include <set>
#include <vector>

class TFolderOrder {
public:
    // Notes that path is being inserted and returns at most count files of
    // its folder expected after it, the nearest first, none of them
    // inserted before.
    std::vector<String> Next(const String& path, size_t count);

private:
    String folder;
    std::vector<String> listed;
    std::set<String> inserted;
};
