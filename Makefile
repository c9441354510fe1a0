# The two commands the README names do everything: `make run` and `make test`.
.PHONY: all install build run test bench fuzz format clean

all: build

install:
	@scripts/install.sh

build: install
	@scripts/build.sh

run: build
	@scripts/run.sh

test: build
	@scripts/test.sh

bench: build
	@scripts/bench.sh

fuzz: install
	@scripts/fuzz.sh full

format:
	@git ls-files '*.cpp' '*.hpp' '*.h' | xargs -r clang-format -i

clean:
	rm -rf build build-fuzz web/dist-desktop web/dist-web devservice/dist
