-- General database: the VATEX codes the demo companies use.

set client_min_messages = warning;

insert into vatex_eu (vatex_code, vatex_name_en, vatex_name_ro, vatex_categ_code)
values ('VATEX-EU-79-C', 'Exempt based on article 79, point c of Council Directive 2006/112/EC',
        'Scutit conform articolului 79 litera c din Directiva 2006/112/CE', 'E'),
       ('VATEX-EU-132-1A', 'Exempt based on article 132, section 1 (a) of Council Directive 2006/112/EC',
        'Scutit conform articolului 132 alineatul 1 litera a din Directiva 2006/112/CE', 'E'),
       ('VATEX-EU-143', 'Exempt based on article 143 of Council Directive 2006/112/EC',
        'Scutit conform articolului 143 din Directiva 2006/112/CE', 'E'),
       ('VATEX-EU-148', 'Exempt based on article 148 of Council Directive 2006/112/EC',
        'Scutit conform articolului 148 din Directiva 2006/112/CE', 'E'),
       ('VATEX-EU-AE', 'Reverse charge', 'Taxare inversa', 'AE'),
       ('VATEX-EU-D', 'Intra-Community acquisition from second hand means of transport',
        'Achizitie intracomunitara de mijloace de transport second-hand', 'E'),
       ('VATEX-EU-F', 'Intra-Community acquisition of second hand goods',
        'Achizitie intracomunitara de bunuri second-hand', 'E'),
       ('VATEX-EU-G', 'Export outside the EU', 'Export in afara UE', 'G'),
       ('VATEX-EU-I', 'Intra-Community acquisition of works of art', 'Achizitie intracomunitara de opere de arta', 'E'),
       ('VATEX-EU-IC', 'Intra-Community supply', 'Livrare intracomunitara', 'K'),
       ('VATEX-EU-J', 'Intra-Community acquisition of collectors items and antiques',
        'Achizitie intracomunitara de obiecte de colectie si antichitati', 'E'),
       ('VATEX-EU-O', 'Not subject to VAT', 'Neimpozabil', 'O');
