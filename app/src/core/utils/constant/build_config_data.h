#pragma once
// The build configuration compiled into the program: the JSON document named by
// ZANTO_BUILD_CONFIG, defined in a generated source of its own (app/build_config_data.cpp.in),
// so that a program can be linked with another document without rebuilding the layers.
extern const char kEmbeddedBuildConfig[];
