#include "octave_reader.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <sys/wait.h>

OctaveRun readWithOctave(const std::string &file, const std::string &script) {
  const std::string scriptFile = file + ".check.m";
  {
    std::ofstream out(scriptFile);
    out << "m = load('-v4', '" << file << "');\n" << script << "\n";
  }
  // Octave prints a harmless notice on stderr at exit; only stdout counts.
  const std::string command =
      std::string(OCTAVE_CLI) + " --norc --quiet --no-window-system " + scriptFile +
      " 2>" + scriptFile + ".err";
  OctaveRun run{-1, ""};
  std::FILE *pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buffer;
  std::size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.output.append(buffer.data(), n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (run.status != 0) {
    std::ifstream err(scriptFile + ".err");
    run.output += std::string("\n[stderr]\n") + std::string(std::istreambuf_iterator<char>(err), {});
  }
  std::remove(scriptFile.c_str());
  std::remove((scriptFile + ".err").c_str());
  return run;
}

std::string printAllVariables(bool transposed) {
  return std::string("transposed = ") + (transposed ? "true" : "false") + ";\n" +
         R"(names = fieldnames(m);
for k = 1:numel(names)
  v = m.(names{k});
  if transposed && ~strcmp(names{k}, 'Aclass')
    v = v.';
  end
  printf('%s: %d x %d %s\n', names{k}, rows(v), columns(v), class(v));
  if ischar(v)
    for r = 1:rows(v)
      printf('  "%s"\n', v(r, :));
    end
  else
    printf(' %.10g', v(:));
    printf('\n');
  end
end)";
}
