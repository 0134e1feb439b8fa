// The device library entry points live beside this file.
