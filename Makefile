# A thin front end to the CMake presets.

# One line per build step: the builds' own makes do not announce each folder
# they enter and leave (warnings and errors still show whole).
MAKEFLAGS += --no-print-directory
PREFIX ?= /usr/local
ARGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 60

KILLS ?= 2000
SEED ?=
KEYS ?= 1000000

.PHONY: all deps release debug run test killtest soak bench fuzz install uninstall package clean format

all: deps release

deps:
	@bash scripts/install-deps.sh

release:
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

debug:
	cmake --preset debug >/dev/null
	cmake --build --preset debug -j $(JOBS)

run: deps release
	build/release/tpk320 $(ARGS)

test: deps debug
	@bash scripts/install-deps.sh --tests
	ctest --preset debug

killtest: deps debug
	build/debug/tests/kill_driver --kills $(KILLS) $(if $(SEED),--seed $(SEED))

# The long soak: the whole program under KEYS random keys from SEED, in an
# optimised build (the sanitizer build runs short soaks in `make test`).
soak: deps
	cmake --preset soak >/dev/null
	cmake --build --preset soak -j $(JOBS) --target marqueon_soak
	build/soak/tests/marqueon_soak --seed $(or $(SEED),1) --keys $(KEYS)

bench: deps
	cmake --preset bench >/dev/null
	cmake --build --preset bench -j $(JOBS)
	build/bench/bench/marqueon_bench

# Each fuzzer runs FUZZ_SECONDS over a copy of its seed corpus in build/fuzz.
fuzz: deps
	@bash scripts/install-deps.sh clang libclang-rt-14-dev
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	@bash scripts/run-fuzzers.sh $(FUZZ_SECONDS)

# The package step and the release build first, then the program, its manual
# page, its completion for bash and zsh, and its copyright and changelog.
# A system prefix such as /usr/local needs root: sudo make install.
install: deps release
	cmake --install build/release --prefix $(PREFIX)

# Removes what `make install PREFIX=...` put there.
uninstall:
	rm -f $(DESTDIR)$(PREFIX)/bin/tpk320 $(DESTDIR)$(PREFIX)/share/man/man1/tpk320.1 \
	  $(DESTDIR)$(PREFIX)/share/man/man1/tpk320.1.gz \
	  $(DESTDIR)$(PREFIX)/share/bash-completion/completions/tpk320 \
	  $(DESTDIR)$(PREFIX)/share/zsh/site-functions/_tpk320 \
	  $(DESTDIR)$(PREFIX)/share/zsh/vendor-completions/_tpk320 \
	  $(DESTDIR)$(PREFIX)/share/lintian/overrides/marqueon \
	  $(DESTDIR)$(PREFIX)/share/doc/marqueon/copyright \
	  $(DESTDIR)$(PREFIX)/share/doc/marqueon/changelog.gz
	rm -f $(DESTDIR)$(PREFIX)/lib/*/marqueon/marqueon-sheets.so
	rmdir $(DESTDIR)$(PREFIX)/share/doc/marqueon 2>/dev/null || true
	rmdir $(DESTDIR)$(PREFIX)/lib/*/marqueon 2>/dev/null || true

# A Debian package of the release build: build/package/marqueon_VERSION_ARCH.deb,
# its maintainer from DEBFULLNAME and DEBEMAIL.
package: deps release
	cpack --config build/release/CPackConfig.cmake -B build/package
	@ls build/package/*.deb
	@[ -n "$$DEBFULLNAME" ] && [ -n "$$DEBEMAIL" ] || echo "make package: DEBFULLNAME and" \
	  "DEBEMAIL are not set, so the package names a placeholder maintainer (see README)" >&2

format:
	find src tests bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf build
