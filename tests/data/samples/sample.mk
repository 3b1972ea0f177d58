# Build the demo program.
CC ?= gcc
CFLAGS := -O2 -Wall
SOURCES := $(wildcard src/*.c)
OBJECTS = $(patsubst %.c,%.o,$(SOURCES))

.PHONY: all clean

all: demo

demo: $(OBJECTS)
	$(CC) $(CFLAGS) -o $@ $^ $(LDLIBS)

%.o: %.c
	$(CC) $(CFLAGS) -c -o $@ $<

ifeq ($(DEBUG),1)
CFLAGS += -g -DDEBUG=1
endif

clean:
	rm -f demo $(OBJECTS) "core dump" # leftovers
