// An office program of a test's own with a document open, as a user's would
// hold it: its lock file beside the document, ended with the test.
#pragma once

#include "Processes.h"
#include "TempDir.h"
#include "XServer.h"

#include <signal.h>

struct TOfficeHolding {
    TOfficeHolding(const std::string& document, const std::vector<std::string>& environment)
        : office({"soffice", "-env:UserInstallation=file://" + profile.Path().string(), "--headless", "--norestore",
                  document},
                 environment, profile.Path("output.txt").string()) {}
    ~TOfficeHolding() {
        for (pid_t pid : ProcessesWith(profile.Path().string())) kill(pid, SIGKILL);
    }
    const TempDir profile;
    TChildProcess office;
};
