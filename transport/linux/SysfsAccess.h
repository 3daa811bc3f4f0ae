#pragma once
// Small sysfs access functions shared by the controller explorer and the OS
// drive mapping. Paths are at most 255 characters. Their messages go to
// standard output.

#include <cstddef>

constexpr std::size_t kSysfsPathMax = 256;

int cli_is_path_dir(const char* path);
int cli_is_path_file(const char* path);
int cli_is_path_link(const char* path);
int cli_get_sysfs_mnt_path(char* buffer, std::size_t length);
int cli_get_sysfs_class_path(char* buffer, const char* className);
int cli_get_sysfs_bus_path(char* buffer, const char* busName);
int cli_read_attribute(const char* path, char* buffer, std::size_t length);
int cli_write_attribute(const char* path, const char* text, std::size_t length);
int cli_get_sysfs_link(const char* linkPath, char* buffer, std::size_t length);
int cli_get_path_basename(const char* path, char* buffer, std::size_t length);
int cli_get_sysfs_device_name(const char* deviceDir, char* buffer, const char* className);
char* cli_trim(char* text);

// Reads a short attribute (at most 32 bytes) and trims it; false on failure.
bool cli_read_trimmed_attribute(const char* path, char* buffer, std::size_t size);
