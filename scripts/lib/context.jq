# A result's context as a report keeps it: the program by its name alone, so that no
# report carries the path of the machine that made it.
def no_machine_path: if .executable then .executable |= (split("/") | last) else . end;
