/*
 * Creates a folder of its own under the system temporary directory and removes it with everything
 * inside when the object goes away, and offers whole-file byte reads and writes that throw on
 * failure.
 */
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "svtest-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in the buffer itself, which std::string::data allows since C++17.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder " + pattern);
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error code overload keeps the destructor from throwing.
  std::filesystem::remove_all(path_, ignored);
}

// Only joins the names; the file need not exist.
std::string TempDir::file(const std::string& name) const { return path_ + "/" + name; }

std::string ReadFileBytes(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + fileName);
  // Reads every byte, NUL bytes included.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFileBytes(const std::string& fileName, const std::string& bytes) {
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // An open that fails also leaves the stream failed, so one check covers both the open and the
  // write.
  if (!out) throw std::runtime_error("cannot write " + fileName);
}
