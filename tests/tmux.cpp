// tmux as a test harness: being written.
