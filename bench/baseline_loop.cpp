// Baseline for raw throughput: a blocking request/answer loop on the same pseudo-terminal.
// Usage: baseline_loop PATH SECONDS; prints "exchanges N seconds S".
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>

// Sends a fixed request frame over the terminal at argv[1], in raw mode, and waits for each
// answer, counting round trips until the given seconds have passed. It then prints the count and
// the elapsed time. Missing arguments return 2; an open, write or read failure returns 1.
int main(int argc, char *argv[])
{
    if (argc < 3)
        return 2;
    const int fd = open(argv[1], O_RDWR | O_NOCTTY);
    if (fd < 0)
        return 1;
    termios t{};
    tcgetattr(fd, &t);
    // Raw mode turns off line buffering, echo and character translation, so read returns answer
    // bytes as they arrive.
    cfmakeraw(&t);
    tcsetattr(fd, TCSANOW, &t);
    const double seconds = std::atof(argv[2]);
    const char frame[] =
        "\x02"
        "99;S\x04";
    long exchanges = 0;
    const auto start = std::chrono::steady_clock::now();
    char buf[512];
    for (;;) {
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The time is checked only between exchanges, so a run can end slightly past the requested
        // seconds.
        if (elapsed >= seconds) {
            std::printf("exchanges %ld seconds %.3f\n", exchanges, elapsed);
            return 0;
        }
        // sizeof counts the string's trailing NUL; subtracting one sends exactly the six frame
        // bytes.
        if (write(fd, frame, sizeof frame - 1) < 0)
            return 1;
        bool done = false;
        while (!done) {
            const ssize_t n = read(fd, buf, sizeof buf);
            if (n <= 0)
                return 1;
            for (ssize_t i = 0; i < n; ++i)
                if (buf[i] == 0x03 || buf[i] == 0x04)
                    done = true;
        }
        ++exchanges;
    }
}
