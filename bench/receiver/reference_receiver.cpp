// The least a receiver must do per alarm, as a yardstick: read the line,
// write the alarm to a file of its own, append a log line, send the reply.
// No checking, no list, no signals. Usage: reference_receiver PORT FOLDER
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

int main(int argc, char* argv[]) {
  if (argc < 3) return 2;
  const int port = std::atoi(argv[1]);
  const std::string folder = std::string(argv[2]) + "/";
  const int server = socket(AF_INET, SOCK_STREAM, 0);
  const int one = 1;
  setsockopt(server, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_ANY);
  a.sin_port = htons(static_cast<uint16_t>(port));
  if (bind(server, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(server, 4) != 0)
    return 2;
  std::printf("listening\n");
  std::fflush(stdout);
  const int log = open((folder + "reference.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  long fileId = 0;
  for (;;) {
    const int fd = accept(server, nullptr, nullptr);
    if (fd < 0) return 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    std::string buffer;
    char chunk[65536];
    ssize_t n;
    while ((n = recv(fd, chunk, sizeof chunk, 0)) > 0) {
      buffer.append(chunk, static_cast<std::size_t>(n));
      std::size_t start = 0;
      std::string replies;
      for (std::size_t lf; (lf = buffer.find('\n', start)) != std::string::npos; start = lf + 1) {
        const std::string line = buffer.substr(start, lf - start);
        char name[64];
        std::snprintf(name, sizeof name, "A%07ld.alm", ++fileId % 10000000);
        const int file = open((folder + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (file >= 0) {
          [[maybe_unused]] const ssize_t w = write(file, line.data(), line.size());
          close(file);
        }
        const std::time_t t = std::time(nullptr);
        char stamp[16];
        std::strftime(stamp, sizeof stamp, "%H:%M:%S ", std::localtime(&t));
        const std::string logLine = stamp + line + "\r\n";
        [[maybe_unused]] const ssize_t w = write(log, logLine.data(), logLine.size());
        replies += std::string(
            "\x04"
            "04\n\r");
      }
      buffer.erase(0, start);
      // One send for every line of this arrival, as an event loop would.
      [[maybe_unused]] const ssize_t s = send(fd, replies.data(), replies.size(), MSG_NOSIGNAL);
    }
    close(fd);
  }
}
