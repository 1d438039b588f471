// Throwaway update signing keys and signatures made with the `minisign`
// tool, for the updater tests. Everything lives in a fresh temporary folder
// that is removed again.
#pragma once

#include <sodium.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "child_process.hpp"

namespace kelo::testing {

inline std::string base64Of(const std::string& bytes) {
  std::string text(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  text.resize(text.size() - 1);  // the terminating NUL
  return text;
}

inline std::string fromBase64(std::string_view text) {
  std::string bytes(text.size(), '\0');
  std::size_t length = 0;
  sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(), text.size(), nullptr,
                    &length, nullptr, sodium_base64_VARIANT_ORIGINAL);
  bytes.resize(length);
  return bytes;
}

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class MinisignKeys {
 public:
  MinisignKeys() {
    program_ = findProgram("minisign");
    if (program_.empty()) throw std::runtime_error("minisign is not installed (apt-get install minisign)");
    char pattern[] = "/tmp/kelo-minisign-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("no temporary folder");
    dir_ = pattern;
  }
  ~MinisignKeys() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  MinisignKeys(const MinisignKeys&) = delete;
  MinisignKeys& operator=(const MinisignKeys&) = delete;

  // Makes the key pair `name` (no password); returns Base64 of its public
  // key file, the form the updater is configured with.
  std::string makePair(const std::string& name) {
    run({program_, "-G", "-W", "-p", pub(name), "-s", key(name)});
    return base64Of(readFile(pub(name)));
  }

  // Base64 of the signature file of `content` made with the pair `name`;
  // `legacy` makes the older "Ed" form instead of the prehashed "ED".
  std::string sign(const std::string& name, const std::string& content, bool legacy = false,
                   const std::string& trustedComment = "timestamp:1 file:kelo-deved.deb") {
    const auto file = (dir_ / "package.bin").string();
    writeFile(file, content);
    std::vector<std::string> argv{program_, "-S", "-s", key(name), "-m", file, "-t", trustedComment};
    if (legacy) argv.push_back("-l");
    run(argv);
    return base64Of(readFile(file + ".minisig"));
  }

  // The tool's own verdict: true when `minisign -V` accepts `signatureFile`
  // (the file's text, not Base64) for `content` with the public key `name`.
  bool toolVerifies(const std::string& name, const std::string& content, const std::string& signatureFile) {
    const auto file = (dir_ / "verified.bin").string();
    const auto signature = (dir_ / "verified.minisig").string();
    writeFile(file, content);
    writeFile(signature, signatureFile);
    return runToCompletion({program_, "-V", "-q", "-p", pub(name), "-m", file, "-x", signature},
                           (dir_ / "verify.log").string());
  }

  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::string pub(const std::string& name) const { return (dir_ / (name + ".pub")).string(); }
  std::string key(const std::string& name) const { return (dir_ / (name + ".key")).string(); }
  void run(const std::vector<std::string>& argv) {
    const auto log = (dir_ / "minisign.log").string();
    if (!runToCompletion(argv, log)) throw std::runtime_error("minisign failed: " + readFile(log));
  }

  std::string program_;
  std::filesystem::path dir_;
};

}  // namespace kelo::testing
