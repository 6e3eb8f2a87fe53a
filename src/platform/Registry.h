// Per-user settings store. The program holds one access object for its
// whole run; the load and save operations are added with the settings.
#pragma once

class TRegistry {};
