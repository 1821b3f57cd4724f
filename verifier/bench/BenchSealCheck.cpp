// bench_sealcheck [runs]: times SealCheck and `openssl dgst -sha256 -verify` on
// the same 40 MB signed .vdr file, alternating runs, and prints the median of
// each and their ratio. Goal: SealCheck takes at most 1.5 times openssl's time.
// It then times SealCheck's steps in this process: reading the file, hashing it,
// and the RSA check, to show where the time goes. Last, it measures SealCheck's
// peak memory on a signed 1 GB file. Goal: under 64 MB, whatever the file's size.
#include "verifier/EmbeddedPublicKey.h"
#include "verifier/PublicKey.h"
#include "verifier/RecordLayout.h"
#include "verifier/Sha256.h"
#include "verifier/Sha256Hasher.h"
#include "verifier/SignatureTest.h"
#include "verifier/WholeFile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr std::size_t kBlockBytes = 20u << 20; // two blocks: 40 MB of records

constexpr std::size_t kLargeFileBytes = std::size_t{1} << 30;
constexpr double kPeakMemoryGoalMB = 64;

struct Timing {
    double wall = 0; // seconds
    double cpu = 0;  // user + system seconds of the child
};

int Run(const std::vector<std::string>& argv, bool quiet, double* cpu = nullptr, double* peakMB = nullptr) {
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet) {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status)) return -1;
    if (cpu)
        *cpu = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6 + usage.ru_stime.tv_sec +
               usage.ru_stime.tv_usec * 1e-6;
    if (peakMB) *peakMB = usage.ru_maxrss / 1024.0; // kilobytes on Linux
    return WEXITSTATUS(status);
}

void PutBlockHead(std::vector<unsigned char>& out, unsigned char code, std::size_t length) {
    out.push_back(code);
    out.insert(out.end(), 18, ' ');
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(length >> shift));
}

// A signed record of kLargeFileBytes: one speed block of zero bytes (left as a
// hole in the file, so it costs no disk) and the signature block, signed over
// the bare digest with the development key by `openssl pkeyutl`. True when written.
bool WriteLargeSignedRecord(const std::string& path, const std::string& folder) {
    const std::size_t dataBytes = kLargeFileBytes - 2 - 23 - 280;
    std::vector<unsigned char> head{0x00, 0x02};
    PutBlockHead(head, 0x01, dataBytes);
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    bool ok = std::fwrite(head.data(), 1, head.size(), out) == head.size() &&
              std::fseek(out, static_cast<long>(head.size() + dataBytes), SEEK_SET) == 0;

    sealcheck::Sha256Hasher hasher;
    hasher.Update(head);
    const std::vector<std::uint8_t> zeros(std::size_t{1} << 20, 0);
    for (std::size_t left = dataBytes; left > 0;) {
        const std::size_t n = std::min(left, zeros.size());
        hasher.Update(std::span<const std::uint8_t>(zeros.data(), n));
        left -= n;
    }
    const auto digest = hasher.Final();
    const std::string digestPath = folder + "/large.digest";
    const std::string signaturePath = folder + "/large.sig";
    if (FILE* d = std::fopen(digestPath.c_str(), "wb")) {
        ok = ok && digest && std::fwrite(digest->data(), 1, digest->size(), d) == digest->size();
        std::fclose(d);
    }
    // No digest option: the input is padded as it is, a bare digest under type-1 padding.
    ok = ok && Run({"openssl", "pkeyutl", "-sign", "-inkey", DEV_PRIVATE_KEY_FILE, "-in", digestPath, "-out",
                    signaturePath},
                   false) == 0;
    std::vector<unsigned char> tail;
    PutBlockHead(tail, 0xFF, sealcheck::kSignatureBytes);
    if (FILE* sig = std::fopen(signaturePath.c_str(), "rb")) {
        unsigned char bytes[sealcheck::kSignatureBytes];
        ok = ok && std::fread(bytes, 1, sizeof bytes, sig) == sizeof bytes;
        tail.insert(tail.end(), bytes, bytes + sizeof bytes);
        std::fclose(sig);
    } else {
        ok = false;
    }
    unsigned sum = 0;
    for (std::size_t i = 2; i < head.size(); ++i)
        sum += head[i];
    for (unsigned char b : tail)
        sum += b;
    tail.push_back(static_cast<unsigned char>(sum));
    ok = ok && std::fwrite(tail.data(), 1, tail.size(), out) == tail.size();
    ok = std::fclose(out) == 0 && ok;
    std::remove(digestPath.c_str());
    std::remove(signaturePath.c_str());
    return ok;
}

Timing Time(const std::vector<std::string>& argv, int& exitCode) {
    Timing timing;
    const auto start = std::chrono::steady_clock::now();
    exitCode = Run(argv, true, &timing.cpu);
    timing.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return timing;
}

template <typename F> double SecondsOf(F&& step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void AppendBlock(std::vector<unsigned char>& file, unsigned char code, std::mt19937& random) {
    file.push_back(code);
    file.insert(file.end(), 18, ' ');
    for (int shift = 24; shift >= 0; shift -= 8)
        file.push_back(static_cast<unsigned char>(kBlockBytes >> shift));
    for (std::size_t i = 0; i < kBlockBytes; i += 4) {
        const auto value = random();
        for (int b = 0; b < 4; ++b)
            file.push_back(static_cast<unsigned char>(value >> (8 * b)));
    }
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    char folder[] = "/tmp/bench_sealcheck_XXXXXX";
    if (!mkdtemp(folder)) return 1;
    // Peak memory on a file far larger than any record: the file streams through.
    // Measured first, while this process is small: a child's peak as the system
    // reports it includes the memory of the process that started it.
    const std::string large = std::string(folder) + "/large.vdr";
    if (!WriteLargeSignedRecord(large, folder)) {
        std::fprintf(stderr, "bench_sealcheck: cannot write the 1 GB record\n");
        std::remove(large.c_str());
        rmdir(folder);
        return 1;
    }
    double peakMB = 0;
    double largeCpu = 0;
    const auto largeStart = std::chrono::steady_clock::now();
    const int largeCode = Run({SEALCHECK_PROGRAM, large}, true, &largeCpu, &peakMB);
    const double largeWall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - largeStart).count();
    std::remove(large.c_str());
    if (largeCode != 0 || peakMB >= kPeakMemoryGoalMB) {
        std::fprintf(stderr, "bench_sealcheck: the 1 GB record: exit %d, peak memory %.1f MB\n", largeCode,
                     peakMB);
        rmdir(folder);
        return 1;
    }

    const std::string vdr = std::string(folder) + "/record.vdr";
    const std::string signature = std::string(folder) + "/record.sig";

    std::mt19937 random(20240115);
    std::vector<unsigned char> file{0x00, 0x02};
    AppendBlock(file, 0x01, random);
    AppendBlock(file, 0x04, random);
    unsigned sum = 0;
    for (std::size_t i = 2; i < file.size(); ++i)
        sum += file[i];
    file.push_back(static_cast<unsigned char>(sum));
    if (FILE* out = std::fopen(vdr.c_str(), "wb")) {
        std::fwrite(file.data(), 1, file.size(), out);
        std::fclose(out);
    }

    int code = Run({SEALSIGN_PROGRAM, "--key", DEV_PRIVATE_KEY_FILE, vdr}, false);
    if (code == 0)
        code =
            Run({"openssl", "dgst", "-sha256", "-sign", DEV_PRIVATE_KEY_FILE, "-out", signature, vdr}, false);
    if (code != 0) {
        std::fprintf(stderr, "bench_sealcheck: cannot sign the record (%d)\n", code);
        return 1;
    }

    const std::vector<std::string> sealcheck{SEALCHECK_PROGRAM, vdr};
    const std::vector<std::string> openssl{"openssl",       "dgst",       "-sha256", "-verify",
                                           PUBLIC_KEY_FILE, "-signature", signature, vdr};
    std::vector<double> oursWall, theirsWall, oursCpu, theirsCpu;
    int oursCode = 0, theirsCode = 0;
    Time(sealcheck, oursCode); // warm the page cache
    Time(openssl, theirsCode);
    for (int i = 0; i < runs && oursCode == 0 && theirsCode == 0; ++i) {
        const Timing a = Time(sealcheck, oursCode);
        const Timing b = Time(openssl, theirsCode);
        oursWall.push_back(a.wall);
        oursCpu.push_back(a.cpu);
        theirsWall.push_back(b.wall);
        theirsCpu.push_back(b.cpu);
    }

    // SealCheck's steps, in this process.
    std::vector<double> readTimes, hashTimes, rsaTimes;
    const auto key = sealcheck::PublicKey::FromPem(sealcheck::EmbeddedPublicKeyPem());
    for (int i = 0; i < runs; ++i) {
        std::vector<std::uint8_t> bytes;
        readTimes.push_back(SecondsOf([&] { sealcheck::ReadWholeFile(vdr.c_str(), 0, bytes); }));
        hashTimes.push_back(SecondsOf([&] { sealcheck::Sha256(bytes); }));
        // The signature test on a one-byte range: all RSA and padding, no hashing to speak of.
        const std::span<const std::uint8_t> file(bytes);
        rsaTimes.push_back(SecondsOf([&] {
            sealcheck::PassesSignatureTest(key, file.first(1),
                                           file.last(257).first(sealcheck::kSignatureBytes));
        }));
    }
    std::remove(vdr.c_str());
    std::remove(signature.c_str());
    rmdir(folder);
    if (oursCode != 0 || theirsCode != 0) {
        std::fprintf(stderr, "bench_sealcheck: verification failed (SealCheck %d, openssl %d)\n", oursCode,
                     theirsCode);
        return 1;
    }

    const double mb = file.size() / 1e6;
    std::printf("record file: %.1f MB, %d runs each, medians\n", mb, runs);
    std::printf("  %-30s wall %7.1f ms  cpu %7.1f ms\n", "SealCheck", Median(oursWall) * 1e3,
                Median(oursCpu) * 1e3);
    std::printf("  %-30s wall %7.1f ms  cpu %7.1f ms\n", "openssl dgst -sha256 -verify",
                Median(theirsWall) * 1e3, Median(theirsCpu) * 1e3);
    std::printf("ratio SealCheck / openssl: wall %.2f, cpu %.2f (goal: at most 1.50)\n",
                Median(oursWall) / Median(theirsWall), Median(oursCpu) / Median(theirsCpu));
    std::printf("SealCheck's steps: read %.1f ms, SHA-256 %.1f ms (%.0f MB/s), RSA check %.2f ms\n",
                Median(readTimes) * 1e3, Median(hashTimes) * 1e3, mb / Median(hashTimes),
                Median(rsaTimes) * 1e3);

    rmdir(folder);
    std::printf("SealCheck on a %.2f GB signed record: wall %.1f s, cpu %.1f s, peak memory %.1f MB "
                "(goal: under %.0f MB)\n",
                kLargeFileBytes / 1e9, largeWall, largeCpu, peakMB, kPeakMemoryGoalMB);
    return 0;
}
